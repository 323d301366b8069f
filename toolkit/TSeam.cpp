#include "TSeam.h"

#include <ranges>
#include <vector>

namespace {

std::vector<std::function<void()>>& Enlisted()
{
    static std::vector<std::function<void()>> enlisted;
    return enlisted;
}

} // namespace

void TSeams::Enlist(std::function<void()> restore)
{
    Enlisted().push_back(std::move(restore));
}

void TSeams::Restore()
{
    // A restore may enlist anew; that waits for the next call.
    const std::vector<std::function<void()>> enlisted = std::exchange(Enlisted(), {});
    for (const std::function<void()>& restore : std::views::reverse(enlisted))
        restore();
}
