#pragma once

// Small pieces the report windows build their forms from.

#include <QString>

class QLabel;
class QWidget;

namespace ShiftForm {

// A named plain widget that draws its own style sheet's background and borders.
QWidget *styledBox(const char *name, QWidget *parent);
// A named label with its text and, when given, its own style sheet.
QLabel *label(const char *name, const QString &text, QWidget *parent,
              const QString &style = QString());

} // namespace ShiftForm
