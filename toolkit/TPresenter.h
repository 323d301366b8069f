#pragma once

#include "TQtPresenter.h"

#include <TSeam.h>

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <vector>

class QImage;
class QWindow;
class TXTransport;

// How a form's window surface and its image controls reach the screen. The
// canvases report what each drawing operation touched; the presenter shows it
// at once, or, while an event handler runs, when the outermost handler
// returns, so that the operations of one event cost one flush.
//
// On the xcb platform the changed strips of what shows on the form (the
// window surface, or an image's picture where it covers the surface) go
// straight to the form's X window through the transport, each surface pixel
// as a block at an integer device pixel ratio. Qt's backing store shows the
// rest: the parts under other controls, which Qt paints, other ratios,
// visuals and platforms. It also keeps the repaints the program did not ask
// for (expose, resize, showing a control): the form paints them from the
// surfaces as they are, and SystemPart tells them from the program's own. Qt
// flushes them after any put sent before, so it never puts older pixels over
// these.
class TPresenter
{
public:
    // While one exists (every event handler runs inside one), changes wait;
    // the end of the outermost shows every pending change of every form, in
    // one flush. A modal dialog's event loop starts afresh: what its handlers
    // draw shows when they return.
    class TBatch
    {
    public:
        TBatch();
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        friend class TPresenter;

        // The batches open in one event loop, counted by its nesting.
        struct TOpen
        {
            int Loop;
            int Depth;
        };

        static bool Open();
        static void ShowWaiting();

        static inline TSeam<TOpen> FOpen{{0, 0}};
        static inline TSeam<std::vector<TPresenter*>> FWaiting;
        TOpen FEnclosing;
    };

    // The presenter for `form`, whose window surface is `surface`.
    TPresenter(QWidget& form, const QImage& surface);
    ~TPresenter();
    TPresenter(const TPresenter&) = delete;
    TPresenter& operator=(const TPresenter&) = delete;

    // A drawing operation changed `region` of `control`, the form or one of its
    // controls, in the control's coordinates.
    void Changed(QWidget* control, const QRegion& region);
    // Of a region Qt is about to paint on the form, the part the program did not
    // ask for; it is taken as painted.
    QRegion SystemPart(const QRegion& painted) { return FQt.SystemPart(painted); }
    // How the program's changes reach the screen now, for diagnostics and tests.
    const char* Path() const;

private:
    struct TChange
    {
        QPointer<QWidget> Control;
        QRegion Region;
    };

    void ShowPending();
    // Shows the changed region of one control.
    void Show(QWidget* control, const QRegion& region);
    // Whether the transport put the part of the change that nothing covers;
    // the part under other controls it leaves to Qt.
    bool PutDirectly(QWindow& window, QWidget* control, const QRegion& region);

    QWidget& FForm;
    const QImage& FSurface;
    TQtPresenter FQt;
    std::shared_ptr<TXTransport> FTransport;
    std::vector<TChange> FPending;
};
