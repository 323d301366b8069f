#pragma once
// The X server drawing wide NotXor lines itself, beside NativeOutline, in a
// file of its own for the same reason.

#include <QPolygon>
#include <vector>

struct _XDisplay;
struct _XGC;

// Its own connection and a GXequiv GC with round caps and joins on a window,
// one round trip per call.
class TNativeLines
{
public:
    TNativeLines(unsigned long window, quint32 pen, int width);
    ~TNativeLines();
    TNativeLines(const TNativeLines&) = delete;
    TNativeLines& operator=(const TNativeLines&) = delete;

    bool Connected() const { return FDisplay != nullptr; }
    // Inverts each polyline and waits for the server.
    void Draw(const std::vector<QPolygon>& figures);

private:
    _XDisplay* FDisplay;
    unsigned long FWindow;
    _XGC* FGC = nullptr;
};
