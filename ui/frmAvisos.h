#pragma once
// The list of the last run's warnings about images measured all the same, one "path: text" per
// row, opened from the result page; the run itself never stops for them.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace velmo {

class DialogoAvisos : public QDialog {
  Q_OBJECT
 public:
  explicit DialogoAvisos(const QStringList& Avisos, QWidget* pai = nullptr);

  QListWidget* lstAvisos;
};

}  // namespace velmo
