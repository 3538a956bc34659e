#pragma once

// For tests: a setting object of the till that the process has one of (a copyable class
// with a static current()) is, when the guard goes, what it was when the guard was made,
// whatever was set in between. Guards nest.

template <typename Settings> class CurrentScope
{
public:
    CurrentScope() : m_saved(Settings::current()) {}
    ~CurrentScope() { Settings::current() = m_saved; }
    CurrentScope(const CurrentScope &) = delete;
    CurrentScope &operator=(const CurrentScope &) = delete;
    Settings *operator->() const { return &Settings::current(); }

private:
    Settings m_saved;
};
