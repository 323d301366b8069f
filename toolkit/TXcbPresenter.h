#pragma once

#include "TQtPresenter.h"
#include "TXcbPut.h"

#include <memory>
#include <optional>

class QWindow;

// On the xcb platform, the program's changes go from the surfaces straight to
// the form's X window: the changed strips of what shows there (the window
// surface, or an image control's picture where the control covers it), one
// put each, flushed at the end of the batch, with no wait for the server.
//
// Qt's path stays for what this one cannot show exactly: a device pixel ratio
// other than 1, a window visual other than 24-bit true colour in the host's
// byte order, and the parts of the form under other controls, which Qt
// paints. Qt's backing store also keeps the system's repaints; it paints
// them from the surfaces as they are, and flushes them after any put sent
// before, so it never puts older pixels over these.
class TXcbPresenter : public TQtPresenter
{
public:
    enum class TTransport { None, SharedMemory, PutImage };
    // How this process reaches its X server, found once: None off the xcb
    // platform; PutImage without MIT-SHM 1.2, over a remote connection, or
    // with QT_XCB_NO_MITSHM set (which turns Qt's shared memory off too).
    static TTransport Transport();

    TXcbPresenter(QWidget& form, const QImage& surface);
    ~TXcbPresenter() override;

    const char* Path() const override;

protected:
    void Show(QWidget* control, const QRegion& region) override;
    void Sent() override;

private:
    // A control's pixels as the form shows them.
    struct TLayer
    {
        const QImage* Pixels;
        QPoint Origin;   // where their top-left lies on the form
        QRegion Shown;   // the part of the form they show in
        QRegion Covered; // the part of that under other controls, which Qt paints
    };

    // None for a control this presenter does not compose.
    std::optional<TLayer> LayerOf(QWidget* control) const;
    bool TakesPixels(QWindow& window);
    TXcbPut& Putter();

    const QImage& FSurface;
    xcb_connection_t* FConnection;
    std::unique_ptr<TXcbPut> FPut;
    xcb_gcontext_t FGC = 0;
    // The last window checked, and whether its visual takes the pixels as they are.
    xcb_window_t FWindow = 0;
    bool FTakesPixels = false;
    bool FSent = false;
};
