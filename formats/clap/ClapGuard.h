#pragma once

// Nothing may be thrown across the host boundary: every call in from the host goes through these.
namespace ClapGuard
{
template <typename Result, typename Function>
inline Result guarded (Result fallback, Function&& function) noexcept
{
    try
    {
        return function();
    }
    catch (...)
    {
        return fallback;
    }
}

template <typename Function>
inline void guardedVoid (Function&& function) noexcept
{
    try
    {
        function();
    }
    catch (...)
    {
    }
}
} // namespace ClapGuard
