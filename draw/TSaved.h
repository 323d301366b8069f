#pragma once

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
