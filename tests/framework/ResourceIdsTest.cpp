// Every resource identifier the code names exists in the compiled resource files.

#include "tests/framework/ResourceIdCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceIdsTest, TheIdentifiersTheCodeNamesExist)
{
    EXPECT_EQ(CheckResourcesExist({
                  {"CST#", "TVXFFLT"}, // document types for opening
                  {"CST#", "TVXFFMT"}, // document types for Save As
                  {"CST#", "LRESCHECK"},
                  {"CST#", "CUNDOQ"}, // undo and redo menu texts
                  {"CST#", "TXSTFR"},   // set transfer progress texts and messages
                  {"CST#", "TXSFWUPD"}, // firmware update progress texts and messages
                  {"TLYO", "STDLAYOUT"}, // the declarations every layout shares
                  {"TMNB", "APP"},    // the menu bar of every window
                  {"TMNB", "APPW"},   // the set window's menus
                  {"TMNU", "TXSDIJKOMENU"}, // the jack menu of a digital input
                  // The IO units window and the assignment windows with their cells.
                  {"CST#", "IOWIN"}, {"TLYO", "IOWIN"}, {"TLYO", "IOCELL"},
                  {"CST#", "TXSAIASNWIN"}, {"TLYO", "TXSAIASNWIN"},
                  {"CST#", "TXSDIASNWIN"}, {"TLYO", "TXSDIASNWIN"},
                  {"CST#", "TXSDOASNWIN"}, {"TLYO", "TXSDOASNWIN"},
                  {"CST#", "TXSAIASNCELL"}, {"TLYO", "TXSAIASNCELL"},
                  {"CST#", "TXSDIASNCELL"}, {"TLYO", "TXSDIASNCELL"},
                  {"CST#", "TXSDOASNCELL"}, {"TLYO", "TXSDOASNCELL"},
                  // The switch-group window, its cells and the switch choice.
                  {"CST#", "SWGRPWIN"}, {"TLYO", "SWGRPWIN"}, {"TLYO", "SWGRPCELL"},
                  {"TLYO", "SWGRPMEMCELL"}, {"CST#", "SWSELDLG"}, {"TLYO", "SWSELDLG"},
                  {"TPNG", "APP"}, // the icon of the dialogs
                  // the dialogs: texts and layouts
                  {"CST#", "CSIMPLEPROGRESSDIALOG"}, {"TLYO", "CSIMPLEPROGRESSDIALOG"},
                  {"CST#", "CSIMPLEMESSAGEDIALOG"},
                  {"CST#", "CSAVECHANGESDIALOG"}, {"TLYO", "CSAVECHANGESDIALOG"},
                  {"CST#", "ABOUT"}, {"TLYO", "ABOUT"},
                  {"CST#", "CMACMIDIINPUTDIALOG"}, {"TLYO", "CMACMIDIINPUTDIALOG"},
                  {"CST#", "TXSTFRDLG"}, {"TLYO", "TXSTFRDLG"},
                  {"CST#", "TXSDEVSETNDLG"}, {"TLYO", "TXSDEVSETNDLG"},
                  {"CST#", "CFWUPDVERDLG"}, {"TLYO", "CFWUPDVERDLG"},
                  {"TMNU", "PARTS"},  // the set window fills it with the part types
                  {"TMNU", "WINDOW"}, // the window list of the open sets
                  {"CST#", "TXSWIN"}, // the set window's title and switch title
                  {"CST#", "TXSDOC"}, // the set document's messages about files
                  {"TLYO", "TXSWIN"},     // the set window
                  {"TLYO", "TXSCTLFRM"},  // its control strip
                  {"TLYO", "TXSVIEWFRM"}, // its diagram and scroll bars
                  // the part configuration window, its form's area and its input rows
                  {"CST#", "TXSPTCFGWIN"}, {"TLYO", "TXSPTCFGWIN"}, {"TLYO", "TXSPTCFGF"},
                  {"TLYO", "TXSPTINCELL"},
              }),
              "");
}

TEST(ResourceIdsTest, AnIdentifierInNeitherFileIsReported)
{
    EXPECT_EQ(CheckResourcesExist({{"CST#", "TVXFFLT"},
                                   {"TTXT", "TVXFFLT"}, // the name, but of another type
                                   {"CST#", "NOSUCHLIST"}}),
              "'TTXT' \"TVXFFLT\" is in neither resource file\n"
              "'CST#' \"NOSUCHLIST\" is in neither resource file\n");
}

} // namespace
