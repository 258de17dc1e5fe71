#include "untArqEmbutidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "dialogos.h"

namespace velmo {

namespace {

// The temporary copy this run wrote, by identity: only that file is removed on closing, never a
// file of the same name that the user or someone else put there.
struct CopiaEscrita {
  QByteArray caminho;
  dev_t dispositivo = 0;
  ino_t inode = 0;
};
std::optional<CopiaEscrita> copiaDestaExecucao;

QByteArray LerRecurso() {
  QFile recurso(kRecursoManual);
  return recurso.open(QIODevice::ReadOnly) ? recurso.readAll() : QByteArray();
}

// Writes the embedded manual to `caminho`. QSaveFile renames a complete file into place, so a
// failed write never leaves a truncated manual that a later request would trust.
bool GravarManual(const QString& caminho) {
  const QByteArray dados = LerRecurso();
  if (dados.isEmpty())
    return false;
  QSaveFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly))
    return false;
  if (arquivo.write(dados) != dados.size()) {
    arquivo.cancelWriting();
    return false;
  }
  return arquivo.commit();
}

bool EscreverTudo(int fd, const QByteArray& dados) {
  qsizetype feitos = 0;
  while (feitos < dados.size()) {
    const ssize_t n = ::write(fd, dados.constData() + feitos, size_t(dados.size() - feitos));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    feitos += n;
  }
  return true;
}

// True when the file open at `fd` is a regular file of this user's that holds exactly `dados`.
bool EhOManual(int fd, const QByteArray& dados) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      info.st_size != dados.size())
    return false;
  QByteArray lidos(dados.size(), Qt::Uninitialized);
  qsizetype feitos = 0;
  while (feitos < lidos.size()) {
    const ssize_t n = ::read(fd, lidos.data() + feitos, size_t(lidos.size() - feitos));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    feitos += n;
  }
  return lidos == dados;
}

// The temporary copy at `caminho`: created without following links and only when no file is
// there, or else reused when it is a regular file of this user's with the manual's contents.
// Anything else there (a link, another user's file, a different file) is left alone.
bool CopiaTemporaria(const QString& caminho) {
  const QByteArray dados = LerRecurso();
  const QByteArray nome = QFile::encodeName(caminho);
  if (dados.isEmpty())
    return false;
  const int fd =
      ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno != EEXIST)
      return false;
    const int existente = ::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (existente < 0)
      return false;
    const bool reutilizavel = EhOManual(existente, dados);
    ::close(existente);
    return reutilizavel;
  }
  struct stat info;
  const bool escrito = EscreverTudo(fd, dados) && ::fstat(fd, &info) == 0;
  if (::close(fd) != 0 || !escrito) {
    ::unlink(nome.constData());
    return false;
  }
  copiaDestaExecucao = CopiaEscrita{nome, info.st_dev, info.st_ino};
  return true;
}

// A folder that only this user can enter: a real folder (not a link) owned by them, with no
// access for the group or others.
bool PastaPrivada(const QByteArray& pasta) {
  struct stat info;
  return ::lstat(pasta.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString PastaTemporariaManual() {
  const QString temp = qEnvironmentVariable("TEMP");
  if (!temp.isEmpty())
    return temp;
  const QByteArray execucao = qgetenv("XDG_RUNTIME_DIR");
  if (!execucao.isEmpty() && PastaPrivada(execucao))
    return QFile::decodeName(execucao);
  const QByteArray propria = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velmo-") +
                                               QString::number(::geteuid()));
  // mkdir fails when anything is there already; what is there is then checked as any folder.
  ::mkdir(propria.constData(), 0700);
  return PastaPrivada(propria) ? QFile::decodeName(propria) : QString();
}

QString CaminhoManualTemporario() {
  const QString pasta = PastaTemporariaManual();
  return pasta.isEmpty() ? QString() : pasta + QLatin1Char('/') + kArquivoManual;
}

bool ExtrairManual(QString& Caminho) {
  Caminho = PastaExecutavel() + QLatin1Char('/') + kArquivoManual;
  if (QFileInfo::exists(Caminho))
    return true;
  if (GravarManual(Caminho))
    return true;
  Caminho = CaminhoManualTemporario();
  return !Caminho.isEmpty() && CopiaTemporaria(Caminho);
}

void RemoverManualTemporario() {
  if (!copiaDestaExecucao)
    return;
  struct stat info;
  const CopiaEscrita& copia = *copiaDestaExecucao;
  if (::lstat(copia.caminho.constData(), &info) == 0 && info.st_dev == copia.dispositivo &&
      info.st_ino == copia.inode)
    ::unlink(copia.caminho.constData());
  copiaDestaExecucao.reset();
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
