#pragma once
// TfrmMetodo: the method page. The user picks one of the three analyses and, for the leaf area
// index, types the sampled ground area in cm²; going forward stores both in the analysis state.

#include "Centralizador.h"
#include "pagina.h"

class QContextMenuEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmo {

class TfrmMetodo : public TPagina {
  Q_OBJECT
 public:
  TfrmMetodo();

  // True when the page may go forward; for the leaf area index the typed area must be above 0,
  // otherwise a warning is shown and the focus goes to the area box.
  bool ValidarAreaAmostrada();

  QRadioButton* rdbAf;
  QRadioButton* rdbIaf;
  QRadioButton* rdbAol;
  QLabel* lblIaf1;
  QLineEdit* edtIaf;
  QLabel* lblIaf2;
  QPushButton* btnOpcoes;  // the measurement options dialog

 protected:
  void btnAvancarClick() override;
  void btnVoltarClick() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void CriarControles();
  void LigarEventos();
  void rdbIafClick();
  void btnOpcoesClick();
  // Returns true when the key must not reach the area box.
  bool edtIafKeyPress(const QKeyEvent& tecla);
  // The box's context menu, with "Colar" going through the filter.
  void edtIafMenu(const QContextMenuEvent& evento);
  // Inserts the characters of `texto` that the box takes, up to its length limit.
  void ColarFiltrado(const QString& texto);
  // The area box's text read with the locale's decimal separator; 0 when it is not a number.
  double AreaDigitada() const;
};

}  // namespace velmo
