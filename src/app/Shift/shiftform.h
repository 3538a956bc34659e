#pragma once

// Small pieces the report windows build their forms from.

#include "api/ShiftApi.h"

#include <QString>

class QLabel;
class QWidget;

namespace ShiftForm {

// A named plain widget that draws its own style sheet's background and borders.
QWidget *styledBox(const char *name, QWidget *parent);
// A named label with its text and, when given, its own style sheet.
QLabel *label(const char *name, const QString &text, QWidget *parent,
              const QString &style = QString());

// A caption over a figure ("--" until filled), both centred, stacked in `box`; returns
// the figure.
QLabel *figureColumn(QWidget *box, const char *captionName, const QString &caption,
                     const QString &captionStyle, const char *figureName);

// Loads the totals (ShiftApi::totals) for `type` ("2" the shift, "1" the
// day) into `totals`. A refusal or a failed call is logged and shown as a banner over
// `window`, and gives false.
bool loadTotals(const QString &type, QWidget *window, ShiftApi::TotalsReply *totals);

} // namespace ShiftForm
