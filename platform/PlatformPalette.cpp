/*
 * Looks up one colour of the desktop palette and returns it as floating-point RGBA.
 * PlatformGetPaletteColor chooses between the application's palette and a default one, and ColorOf
 * maps the request to a colour group and role; nothing is kept between calls.
 */
#include "platform/PlatformPalette.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {

// Enabled colours come from the Active group whatever window has the focus, so they do not change
// when a window is deactivated.
QColor ColorOf(const QPalette& palette, PlatformPaletteColor which)
{
    switch (which) {
    case PlatformPaletteColor::kWindow:
        return palette.color(QPalette::Active, QPalette::Window);
    case PlatformPaletteColor::kHighlight:
    case PlatformPaletteColor::kFocusIndicator:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case PlatformPaletteColor::kBase:
        return palette.color(QPalette::Active, QPalette::Base);
    case PlatformPaletteColor::kText:
        return palette.color(QPalette::Active, QPalette::Text);
    case PlatformPaletteColor::kHighlightedText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case PlatformPaletteColor::kButtonText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case PlatformPaletteColor::kDisabledButtonText:
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    }
    // Reached only by a value outside the enumeration.
    return QColor(Qt::black);
}

}  // namespace

PlatformRGBA PlatformGetPaletteColor(PlatformPaletteColor which)
{
    try {
        const bool haveApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        // Converted once, so that the four components are read from a colour already in RGB.
        const QColor c = ColorOf(haveApp ? QGuiApplication::palette() : QPalette(), which).toRgb();
        return {float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
    } catch (...) {
        // Opaque black, so that the caller gets a usable colour even when the lookup throws.
        return {0, 0, 0, 1};
    }
}
