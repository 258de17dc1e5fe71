/*
 * Sends every modal box, file dialog, modal dialog, document opening and folder lookup through one
 * check. While a DialogosDeTeste object exists, its recorded lists and queued answers replace the
 * Qt dialogs and desktop calls. Otherwise the plain Qt call runs. The file-scope pointer is the
 * only shared state. The object's constructor sets it, after asserting that no other one is set,
 * and its destructor clears it.
 */
#include "dialogos.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>

namespace velmo {

namespace {
DialogosDeTeste* teste = nullptr;

// The front of a test's queue of answers; a dialog the test did not expect ends the test.
template <class T>
T Proxima(std::deque<T>& fila, const char* dialogo) {
  // An empty queue means a dialog opened that the test prepared no answer for. qFatal aborts here
  // instead of blocking on a dialog nobody will close.
  if (fila.empty())
    qFatal("%s aberto sem resposta preparada pelo teste", dialogo);
  T resposta = std::move(fila.front());
  fila.pop_front();
  return resposta;
}
}  // namespace

DialogosDeTeste::DialogosDeTeste() {
  Q_ASSERT(!teste);
  teste = this;
}

DialogosDeTeste::~DialogosDeTeste() {
  teste = nullptr;
}

void MostrarMensagem(QMessageBox::Icon icone, const QString& texto, QWidget* pai) {
  if (teste) {
    // The box is recorded before AoMostrar runs, so the callback finds it as Mensagens.back().
    teste->Mensagens.append({icone, TituloAplicacao(), texto});
    if (teste->AoMostrar)
      teste->AoMostrar(teste->Mensagens.back());
    return;
  }
  QMessageBox caixa(icone, TituloAplicacao(), texto, QMessageBox::Ok, pai);
  caixa.exec();
}

QStringList EscolherArquivos(QWidget* pai, const QString& titulo, const QString& filtro) {
  if (teste) {
    teste->FiltrosPedidos.append(filtro);
    return Proxima(teste->escolhas_, "Diálogo de arquivos");
  }
  return QFileDialog::getOpenFileNames(pai, titulo, QString(), filtro);
}

QString EscolherArquivoSalvar(QWidget* pai, const QString& titulo, const QString& filtro) {
  if (teste)
    return Proxima(teste->salvamentos_, "Diálogo de salvar");
  return QFileDialog::getSaveFileName(pai, titulo, QString(), filtro);
}

int ExecutarDialogo(QDialog& dialogo) {
  if (teste)
    return Proxima(
        teste->dialogos_,
        qPrintable(QStringLiteral("Diálogo modal \"%1\"").arg(dialogo.objectName())))(dialogo);
  return dialogo.exec();
}

bool AbrirDocumento(const QString& caminho) {
  if (teste) {
    teste->Documentos << caminho;
    return teste->VisualizadorDisponivel;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

QString PastaExecutavel() {
  // An empty folder set by the test falls through to the real one.
  if (teste && !teste->PastaDoExecutavel.isEmpty())
    return teste->PastaDoExecutavel;
  return QCoreApplication::applicationDirPath();
}

QString PastaConfiguracaoUsuario() {
  if (teste && !teste->PastaDoUsuario.isEmpty())
    return teste->PastaDoUsuario;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

}  // namespace velmo
