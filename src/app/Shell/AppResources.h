#pragma once

#include "resources.h"

#include <QFuture>
#include <QStringList>

// Maps the font names the style sheets use ("微软雅黑", "宋体", "Arial") to the installed CJK
// font. Finding that font means listing every installed font, the longest single step of
// the start: `prepare` lists them on a worker thread while the start goes on with what needs
// no font (the settings, the instance lock, the system database); `install` waits for the
// list and puts the substitutions in place. Nothing may lay out or measure text between
// the two, or it would be shaped without the substitutions.
class FontSubstitutions
{
public:
    FontSubstitutions() = default;
    // A start that ends early still waits for the worker: it uses the application object.
    ~FontSubstitutions();
    FontSubstitutions(const FontSubstitutions &) = delete;
    FontSubstitutions &operator=(const FontSubstitutions &) = delete;

    // Needs the application object.
    void prepare();
    // Lists the fonts itself when `prepare` was not called.
    void install();

    // The installed fonts to stand for the style sheets' names, best first, from the
    // families installed: the CJK families there are, else "Noto Sans CJK SC" (the font
    // system then picks its own fallback).
    static QStringList cjkFamilies(const QStringList &installed);

private:
    QFuture<QStringList> m_families;
    bool m_prepared = false;
};

// The same at once, on the calling thread (for programs that show no window at start).
void installFontSubstitutions();
