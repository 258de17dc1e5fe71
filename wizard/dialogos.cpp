/*
 * Routes message boxes, file choices and modal dialogs either to the real Qt dialogs or, while a
 * DialogosDeTeste object exists, to that object. In that case messages are recorded in Mensagens
 * and handed to AoMostrar if it is set. File choices and dialog results are taken in order from
 * queues prepared beforehand, and a missing answer stops the program with qFatal.
 */
#include "dialogos.h"

#include <QDialog>
#include <QFileDialog>

namespace velmo {

namespace {
DialogosDeTeste* teste = nullptr;
}

QString TituloAplicacao() {
  return QStringLiteral("VELMO - Arvelim");
}

DialogosDeTeste::DialogosDeTeste() {
  // At most one DialogosDeTeste may live at a time; the destructor clears the pointer so that
  // later calls reach the real dialogs again.
  Q_ASSERT(!teste);
  teste = this;
}

DialogosDeTeste::~DialogosDeTeste() {
  teste = nullptr;
}

void MostrarMensagem(QMessageBox::Icon icone, const QString& texto, QWidget* pai) {
  if (teste) {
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
    if (teste->escolhas_.empty())
      qFatal("Diálogo de arquivos aberto sem resposta preparada pelo teste");
    QStringList arquivos = teste->escolhas_.front();
    teste->escolhas_.pop_front();
    return arquivos;
  }
  return QFileDialog::getOpenFileNames(pai, titulo, QString(), filtro);
}

int ExecutarDialogo(QDialog& dialogo) {
  if (teste) {
    if (teste->dialogos_.empty())
      qFatal("Diálogo modal \"%s\" aberto sem resposta preparada pelo teste",
             qPrintable(dialogo.objectName()));
    // Each prepared response is used once, first in first out; it receives the dialog, and its
    // return value stands for exec()'s result.
    auto resposta = std::move(teste->dialogos_.front());
    teste->dialogos_.pop_front();
    return resposta(dialogo);
  }
  return dialogo.exec();
}

}  // namespace velmo
