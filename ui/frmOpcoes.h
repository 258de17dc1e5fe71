#pragma once
// The measurement options dialog: the background rule (exact white, automatic threshold or a
// grey threshold of 0–255), the margin in pixels, the minimum object area in cm², a resolution for
// every file, and whether a folder search also collects PNG, TIFF and JPEG files.

#include <QDialog>

#include "opcoes_medicao.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace velmo {

class DialogoOpcoes : public QDialog {
  Q_OBJECT
 public:
  explicit DialogoOpcoes(const OpcoesDaJanela& Opcoes, QWidget* pai = nullptr);

  // What the controls say now.
  OpcoesDaJanela Opcoes() const;

  QComboBox* cmbFundo;  // "Exato", "Automático", "Limiar de cinza"
  QSpinBox* spnLimiar;
  QSpinBox* spnMargem;
  QDoubleSpinBox* spnAreaMinima;
  QCheckBox* chkDpi;
  QSpinBox* spnDpi;
  QCheckBox* chkFormatos;

 private:
  RegraFundo Regra() const;
  void AtualizarHabilitados();
};

// Opens the dialog over `pai` with `Opcoes`; on "&OK" stores the new options in `Opcoes` and in
// the settings file of `Pasta`, telling the user when the file cannot be written (the options
// still apply to this session). Returns true when the user confirmed.
bool EditarOpcoes(QWidget* pai, OpcoesDaJanela& Opcoes, const QString& Pasta);

}  // namespace velmo
