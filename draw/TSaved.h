#pragma once

#include <TPen.h>

// Keeps a copy of a pen, brush or font, made with Assign, and assigns it back
// when the scope ends, also when drawing throws.
template <class T>
class TSaved
{
public:
    explicit TSaved(T& target)
        : FTarget(target)
    {
        FSaved.Assign(target);
    }
    ~TSaved() { FTarget.Assign(FSaved); }
    TSaved(const TSaved&) = delete;
    TSaved& operator=(const TSaved&) = delete;

private:
    T& FTarget;
    T FSaved;
};

// Keeps a pen's mode, the one attribute the transient figures change, and puts
// it back when the scope ends, also when drawing throws.
class TSavedPenMode
{
public:
    explicit TSavedPenMode(TPen& pen)
        : FPen(pen)
        , FMode(pen.Mode())
    {
    }
    ~TSavedPenMode() { FPen.SetMode(FMode); }
    TSavedPenMode(const TSavedPenMode&) = delete;
    TSavedPenMode& operator=(const TSavedPenMode&) = delete;

private:
    TPen& FPen;
    TPenMode FMode;
};
