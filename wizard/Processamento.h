#pragma once
// TfrmProcessamento: the processing page. "&Avançar >" measures every image of FImagens with the
// class of the chosen method, keeps the measurements in the analysis state, writes the summary
// into FResultado and opens the result page. The images are measured one after another on a
// worker thread, each read once: the preview is built from the rows the measurement reads. The
// click handler runs the interface's event loop meanwhile and shows the path, the preview and
// both bars at most about 30 times a second; the navigation buttons are disabled. Closing the main
// window during the run abandons it (nothing is stored) and then closes; while a warning box
// waits for the user the close is refused.

#include "Centralizador.h"
#include "pagina.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace velmo {

class TImagem;
class ExecucaoProcessamento;

class TfrmProcessamento : public TPagina {
  Q_OBJECT
 public:
  TfrmProcessamento();
  ~TfrmProcessamento() override;

  QPlainTextEdit* memPath;
  TImagem* imgPro;
  QLabel* Label1;
  QProgressBar* prbImg;
  QLabel* Label2;
  QProgressBar* prbGer;

 protected:
  void btnAvancarClick() override;
  void btnVoltarClick() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void CriarControles();
  // Stores the finished run's measurements and summary in the analysis state, in list order, and
  // shows the warnings about images measured all the same in one box.
  void Concluir(ExecucaoProcessamento& execucao);

  ExecucaoProcessamento* FExecucao = nullptr;  // the run in progress, owned by btnAvancarClick
  bool FFecharAoTerminar = false;
};

}  // namespace velmo
