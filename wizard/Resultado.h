#pragma once
// TfrmResultado: the result page. Shows the summary of the last run (FResultado) in a read-only,
// selectable box and leads to the report, to a new analysis or out of the program.

#include "Centralizador.h"
#include "pagina.h"

class QPlainTextEdit;

namespace velmo {

class TfrmResultado : public TPagina {
  Q_OBJECT
 public:
  TfrmResultado();

  QPlainTextEdit* memResultado;
  QPushButton* btnRelatorio;
  QPushButton* btnNovaAnalise;
  QPushButton* btnConcluir;
  // Lists the last run's warnings; shown only when there are some.
  QPushButton* btnAvisos = nullptr;

 private:
  void CriarControles();
  void LigarEventos();
  void btnRelatorioClick();
  void btnNovaAnaliseClick();
  void btnConcluirClick();
  void CriarBotaoAvisos();
  void btnAvisosClick();
};

}  // namespace velmo
