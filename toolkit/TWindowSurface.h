#pragma once

#include <TCanvas.h>

#include <QImage>
#include <QObject>
#include <QRegion>

class QWidget;

// A form's window surface: a backing image of the window's size that grows
// and shrinks with it, new area in the window colour (its palette's Window),
// with one canvas drawing into it for the window's whole life. The image is
// made when the canvas is first asked for; until then the window shows its
// colour. It paints the window from the image, and it learns of every area
// the system repaints.
class TWindowSurface : public QObject
{
public:
    TWindowSurface(QWidget& window, TCanvas::TChangeHandler onChange);

    TCanvas& Canvas();
    // Null until the canvas is first asked for.
    const QImage& Image() const { return FImage; }

    // Takes the window's size, once there is an image.
    void Resize();
    // Fills `region` with the window colour.
    void Erase(const QRegion& region);
    // Copies `region` of the image to the window, inside its paint event.
    void Paint(const QRegion& region);
    // From the window's first show on, every area it exposes is repainted,
    // not copied back from Qt's backing store.
    void WatchExposes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor Colour() const;
    // Makes the image the window's size.
    void Fit();
    void Repaint(const QRegion& exposed);

    QWidget& FWindow;
    QImage FImage;
    TCanvas FCanvas;
    bool FWatchingExposes = false;
};
