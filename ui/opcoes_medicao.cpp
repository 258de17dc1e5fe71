#include "opcoes_medicao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include "constantes.h"
#include "erros.h"

namespace velmo {

namespace {

QString CaminhoArquivo(const QString& pasta) {
  return QDir(pasta).filePath(kArquivoOpcoes);
}

}  // namespace

QByteArray MontarArquivoOpcoes(const OpcoesDaJanela& Opcoes) {
  QByteArray texto;
  for (const auto& [nome, valor] : OpcoesComoTexto(Opcoes.Medicao))
    texto += QByteArray::fromStdString(nome + "=" + valor + "\n");
  // SoBmp is the default, so a file without this line reads back as SoBmp.
  if (Opcoes.Formatos == FormatosDaPasta::Todos)
    texto += "formatos=todos\n";
  return texto;
}

OpcoesDaJanela LerArquivoOpcoes(const QByteArray& Conteudo) {
  OpcoesDaJanela opcoes;
  for (const QByteArray& bruta : Conteudo.split('\n')) {
    // Trimming also drops a Windows line end: "dpi = 300\r" gives nome "dpi" and valor "300".
    const QByteArray linha = bruta.trimmed();
    if (linha.isEmpty() || linha.startsWith('#'))
      continue;
    // The first "=" splits the line, so "a=b=c" gives nome "a" and valor "b=c".
    const qsizetype igual = linha.indexOf('=');
    if (igual < 0)
      throw ErroOpcao("linha inválida: \"" + linha.toStdString() + "\" (use nome=valor).");
    const std::string nome = linha.left(igual).trimmed().toStdString();
    const std::string valor = linha.mid(igual + 1).trimmed().toStdString();
    if (nome != "formatos") {
      DefinirOpcao(opcoes.Medicao, nome, valor);
    } else if (valor == "todos" || valor == "bmp") {
      // A repeated formatos line overwrites the earlier one.
      opcoes.Formatos = valor == "todos" ? FormatosDaPasta::Todos : FormatosDaPasta::SoBmp;
    } else {
      throw ErroOpcao("formatos inválidos: \"" + valor + "\" (use bmp ou todos).");
    }
  }
  return opcoes;
}

LeituraOpcoes CarregarOpcoes(const QString& Pasta) {
  const QString caminho = CaminhoArquivo(Pasta);
  if (Pasta.isEmpty() || !QFileInfo::exists(caminho))
    return {};
  auto falha = [&](const QString& motivo) {
    return LeituraOpcoes{{},
                         QStringLiteral("As opções de medição gravadas em \"%1\" não puderam ser "
                                        "lidas: %2\n\nValem as opções padrão.")
                             .arg(QDir::toNativeSeparators(caminho), motivo)};
  };
  QFile arquivo(caminho);
  if (!QFileInfo(caminho).isFile())
    return falha(QStringLiteral("não é um arquivo."));
  if (!arquivo.open(QIODevice::ReadOnly))
    return falha(QStringLiteral("sem permissão de leitura."));
  // One byte past the bound tells an oversized file without reading it all.
  const QByteArray conteudo = arquivo.read(kMaiorArquivoOpcoes + 1);
  if (conteudo.size() > kMaiorArquivoOpcoes)
    return falha(QStringLiteral("o arquivo tem mais de %1 bytes.").arg(kMaiorArquivoOpcoes));
  try {
    return {LerArquivoOpcoes(conteudo), {}};
  } catch (const ErroOpcao& erro) {
    return falha(QString::fromStdString(erro.what()));
  }
}

QString GravarOpcoes(const OpcoesDaJanela& Opcoes, const QString& Pasta) {
  const QString caminho = CaminhoArquivo(Pasta);
  const QString erro = QStringLiteral("Não foi possível gravar as opções de medição em \"%1\".")
                           .arg(QDir::toNativeSeparators(caminho));
  if (Pasta.isEmpty() || !QDir().mkpath(Pasta))
    return erro;
  // The temporary file sits in the target folder, so the rename stays within one file system; the
  // X's become a unique suffix.
  QTemporaryFile temporario(caminho + QStringLiteral(".XXXXXX"));
  const QByteArray conteudo = MontarArquivoOpcoes(Opcoes);
  // On any failure the temporary file is removed when it goes out of scope, and the old file
  // stays.
  if (!temporario.open() || temporario.write(conteudo) != conteudo.size() || !temporario.flush())
    return erro;
  // rename() replaces the name itself: a link at that name is replaced, not followed.
  if (std::rename(QFile::encodeName(temporario.fileName()).constData(),
                  QFile::encodeName(caminho).constData()) != 0)
    return erro;
  // After the rename the temporary name no longer exists, so automatic removal is turned off.
  temporario.setAutoRemove(false);
  return {};
}

}  // namespace velmo
