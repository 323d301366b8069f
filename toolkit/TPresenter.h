#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <vector>

// How a form's window surface and its image controls reach the screen. The
// canvases report what each drawing operation touched; the presenter shows it
// at once, or, while an event handler runs, when that handler returns, so that
// the operations of one handler cost one flush. Repaints the program did not
// ask for (expose, resize, showing a control) stay Qt's: the form paints them
// into Qt's backing store, and SystemPart tells them from the program's own.
class TPresenter
{
public:
    // While one exists (every event handler runs inside one), changes wait for
    // the end of the innermost handler; each batch's end shows every pending change.
    class TBatch
    {
    public:
        TBatch() { ++FDepth; }
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        friend class TPresenter;
        static inline int FDepth = 0;
        static inline std::vector<TPresenter*> FWaiting;
    };

    // The presenter for `form`, whose window surface is `surface`: straight to the
    // X server on the xcb platform, Qt's backing store elsewhere. Which one is
    // decided once per process.
    static std::unique_ptr<TPresenter> Make(QWidget& form, const QImage& surface);

    virtual ~TPresenter();
    TPresenter(const TPresenter&) = delete;
    TPresenter& operator=(const TPresenter&) = delete;

    // A drawing operation changed `region` of `control`, the form or one of its
    // controls, in the control's coordinates.
    void Changed(QWidget* control, const QRegion& region);
    // Of a region Qt is about to paint on the form, the part the program did not
    // ask for; it is taken as painted.
    virtual QRegion SystemPart(const QRegion& painted) = 0;
    // How the program's changes reach the screen now, for diagnostics and tests.
    virtual const char* Path() const = 0;

protected:
    TPresenter() = default;

    // Shows the changed region of one control.
    virtual void Show(QWidget* control, const QRegion& region) = 0;
    // Called after the Show calls of one batch.
    virtual void Sent() {}

private:
    struct TChange
    {
        QPointer<QWidget> Control;
        QRegion Region;
    };

    void ShowPending();

    std::vector<TChange> FPending;
};
