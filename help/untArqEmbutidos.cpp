#include "untArqEmbutidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "dialogos.h"

namespace velmo {

namespace {

// Writes the embedded manual to `caminho`. QSaveFile renames a complete file into place, so a
// failed write never leaves a truncated manual that a later request would trust.
bool GravarManual(const QString& caminho) {
  QFile recurso(kRecursoManual);
  if (!recurso.open(QIODevice::ReadOnly))
    return false;
  const QByteArray dados = recurso.readAll();
  QSaveFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly))
    return false;
  if (arquivo.write(dados) != dados.size()) {
    arquivo.cancelWriting();
    return false;
  }
  return arquivo.commit();
}

}  // namespace

QString CaminhoManualTemporario() {
  QString pasta = qEnvironmentVariable("TEMP");
  if (pasta.isEmpty())
    pasta = QDir::tempPath();
  return pasta + QLatin1Char('/') + kArquivoManual;
}

bool ExtrairManual(QString& Caminho) {
  Caminho = PastaExecutavel() + QLatin1Char('/') + kArquivoManual;
  if (QFileInfo::exists(Caminho))
    return true;
  if (GravarManual(Caminho))
    return true;
  Caminho = CaminhoManualTemporario();
  if (QFileInfo::exists(Caminho))
    return true;
  return GravarManual(Caminho);
}

bool ExecutarArquivo(const QString& Arquivo) {
  return AbrirDocumento(Arquivo);
}

void AbrirAjuda() {
  QString caminho;
  if (!ExtrairManual(caminho)) {
    MostrarErro(QStringLiteral(
        "Não foi possível extrair o arquivo de ajuda pois o local em que se encontra o programa "
        "VELMO não possui permissão para gravação!\n\nPara tentar resolver esse problema, copie o "
        "programa para uma unidade que permita gravação."));
    return;
  }
  if (!ExecutarArquivo(caminho))
    MostrarErro(QStringLiteral("Não foi possível abrir o arquivo de ajuda automaticamente!\n\nPara "
                               "abrir o arquivo manualmente, vá em:\n") +
                QDir::toNativeSeparators(caminho));
}

}  // namespace velmo
