#pragma once
// The one place where the program talks to the user through modal boxes and dialogs, and to the
// desktop (opening a document, the executable's and the user's folders). While a DialogosDeTeste
// object lives, nothing modal is shown and the desktop is left alone: message boxes and opened
// documents are recorded, file dialogs and other modal dialogs take the answers the test queued,
// and the folders are the test's. A dialog without a queued answer aborts the test with a clear
// message instead of blocking it.

#include <QList>
#include <QMessageBox>
#include <QStringList>

#include <deque>
#include <functional>

#include "constantes.h"

class QDialog;

namespace velmo {

// "VELMO - Arvelim": the caption of the main window and of every message box.
inline QString TituloAplicacao() {
  return kTituloAplicacao;
}

// A modal box with the application title as caption, `icone` and one OK button. Critical for a
// refused action or a file that cannot be written, Warning for a wrong input or a skipped image.
// Line breaks are '\n'.
void MostrarMensagem(QMessageBox::Icon icone, const QString& texto, QWidget* pai = nullptr);
inline void MostrarErro(const QString& texto, QWidget* pai = nullptr) {
  MostrarMensagem(QMessageBox::Critical, texto, pai);
}
inline void MostrarAviso(const QString& texto, QWidget* pai = nullptr) {
  MostrarMensagem(QMessageBox::Warning, texto, pai);
}

// The file-open dialog: several existing files, `filtro` such as "Bitmaps (*.bmp)". Returns the
// chosen full paths in the dialog's order, or an empty list when the user cancels.
QStringList EscolherArquivos(QWidget* pai, const QString& titulo, const QString& filtro);

// The file-save dialog: one path, as typed (no suffix added), or empty when the user cancels.
QString EscolherArquivoSalvar(QWidget* pai, const QString& titulo, const QString& filtro);

// Runs `dialogo` modally and returns its result (QDialog::Accepted or Rejected).
int ExecutarDialogo(QDialog& dialogo);

// Asks the desktop to open the file `caminho` with its viewer; true when a viewer was started.
bool AbrirDocumento(const QString& caminho);

// The executable's folder, and the user's configuration folder for this program.
QString PastaExecutavel();
QString PastaConfiguracaoUsuario();

struct MensagemMostrada {
  QMessageBox::Icon Icone;
  QString Titulo;
  QString Texto;
};

class DialogosDeTeste {
 public:
  DialogosDeTeste();
  ~DialogosDeTeste();
  DialogosDeTeste(const DialogosDeTeste&) = delete;
  DialogosDeTeste& operator=(const DialogosDeTeste&) = delete;

  // Every box "shown" so far, oldest first.
  QList<MensagemMostrada> Mensagens;
  // Runs when a box would be shown, while it would be open (after it is recorded).
  std::function<void(const MensagemMostrada&)> AoMostrar;

  // Every document the desktop was asked to open, oldest first, and whether a viewer starts.
  QStringList Documentos;
  bool VisualizadorDisponivel = true;

  // What PastaExecutavel and PastaConfiguracaoUsuario return; empty: the real folder.
  QString PastaDoExecutavel;
  QString PastaDoUsuario;

  // The filter of every file-open dialog asked for, oldest first.
  QStringList FiltrosPedidos;

  // The next file-open dialog returns `arquivos`; an empty list is a cancelled dialog.
  void ProximaEscolha(const QStringList& arquivos) { escolhas_.push_back(arquivos); }
  // The next file-save dialog returns `caminho`; an empty text is a cancelled dialog.
  void ProximoSalvar(const QString& caminho) { salvamentos_.push_back(caminho); }
  // The next modal dialog gets `resposta` instead of exec(): it may fill the dialog's controls
  // and returns the dialog's result.
  void ProximoDialogo(std::function<int(QDialog&)> resposta) {
    dialogos_.push_back(std::move(resposta));
  }

 private:
  friend QStringList EscolherArquivos(QWidget*, const QString&, const QString&);
  friend QString EscolherArquivoSalvar(QWidget*, const QString&, const QString&);
  friend int ExecutarDialogo(QDialog&);
  std::deque<QStringList> escolhas_;
  std::deque<QString> salvamentos_;
  std::deque<std::function<int(QDialog&)>> dialogos_;
};

}  // namespace velmo
