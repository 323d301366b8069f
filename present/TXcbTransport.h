#pragma once

#include "TXcbPut.h"

#include <TXTransport.h>

#include <memory>
#include <vector>

// The transport over one xcb connection: the put it takes, chosen with the
// first window it serves, and what it learnt of each window.
class TXcbTransport final : public TXTransport
{
public:
    explicit TXcbTransport(xcb_connection_t* connection);
    ~TXcbTransport() override;
    TXcbTransport(const TXcbTransport&) = delete;
    TXcbTransport& operator=(const TXcbTransport&) = delete;

    const char* Path(WId window) override;
    bool Put(WId window, const QImage& pixels, const QRegion& source, QPoint offset,
             int scale) override;
    void Flush() override;

private:
    struct TWindow
    {
        xcb_window_t Id;
        // Whether its visual takes RGB32 pixels as they are; only then has it a GC.
        bool TakesPixels;
        xcb_gcontext_t GC;
    };

    // The window as the server described it when first asked.
    const TWindow& Checked(xcb_window_t id);

    xcb_connection_t* FConnection;
    std::unique_ptr<TXcbPut> FPut;
    std::vector<TWindow> FWindows;
    bool FWaiting = false;
};
