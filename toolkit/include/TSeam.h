#pragma once
// Process-wide state that a test changes or that one test could leave behind for the next:
// the dialog scripts, the hand-driven timer, the error hook, the application object, the
// presenter's batches. Each is a seam, and every seam comes back to its first value through
// one place, TSeams::Restore, which the test fixture calls: a seam it has never heard of is
// restored all the same.

#include <functional>
#include <type_traits>
#include <utility>

class TSeams
{
public:
    // Has `restore` run at the next Restore: for state that is not a TSeam.
    static void Enlist(std::function<void()> restore);
    // Runs what was enlisted since the last call, the last enlisted first.
    static void Restore();
};

// A seam's value. Only Set and Change alter it, and both enlist it with TSeams, so that no
// change can escape the next Restore. For static storage: it must outlive that Restore.
template <class T>
class TSeam
{
public:
    constexpr TSeam() = default;
    constexpr explicit TSeam(T first)
        : FValue(first)
        , FFirst(std::move(first))
    {
    }
    TSeam(const TSeam&) = delete;
    TSeam& operator=(const TSeam&) = delete;

    const T& operator*() const { return FValue; }
    // A seam that holds a pointer reads as that pointer.
    auto operator->() const
    {
        if constexpr (std::is_pointer_v<T>)
            return FValue;
        else
            return &FValue;
    }

    void Set(T value) { Change() = std::move(value); }
    // The value to alter in place, as a container is.
    T& Change()
    {
        // Enlisted once until restored: a change costs a comparison, not an allocation.
        if (!FEnlisted) {
            FEnlisted = true;
            TSeams::Enlist([this] {
                FValue = FFirst;
                FEnlisted = false;
            });
        }
        return FValue;
    }

private:
    T FValue{};
    const T FFirst{};
    bool FEnlisted = false;
};
