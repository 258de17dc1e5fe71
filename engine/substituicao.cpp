#include "substituicao.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "erros.h"

namespace velmo {

namespace {

[[noreturn]] void Falhar(const std::string& destino, int erro) {
  const std::string motivo = std::strerror(erro);
  throw ErroArquivo("Não foi possível gravar o arquivo \"" + destino + "\": " + motivo + ".",
                    "não foi possível gravar o arquivo: " + motivo);
}

std::string PastaDe(const std::string& caminho) {
  const size_t barra = caminho.rfind('/');
  return barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1);
}

}  // namespace

ArquivoSubstituto::ArquivoSubstituto(std::string Destino) : destino_(std::move(Destino)) {
  // open() with O_EXCL under a random name rather than mkstemp(): the kernel then applies the
  // umask itself, as it does to any new file, and mkstemp's 0600 would hide a CSV from the group.
  std::random_device aleatorio;
  const std::string base = PastaDe(destino_) + ".velmo-";
  for (int tentativa = 0; fd_ < 0; ++tentativa) {
    char sufixo[16];
    std::snprintf(sufixo, sizeof sufixo, "%08x.tmp", unsigned(aleatorio()));
    temporario_ = base + sufixo;
    fd_ = ::open(temporario_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || tentativa == 100)) {
      Falhar(destino_, errno);
    }
  }
  struct stat antigo;
  if (::lstat(destino_.c_str(), &antigo) == 0 && S_ISREG(antigo.st_mode)) {
    ::fchmod(fd_, antigo.st_mode & 07777);
  }
}

ArquivoSubstituto::~ArquivoSubstituto() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporario_.c_str());
  }
}

void ArquivoSubstituto::Escrever(std::string_view Dados) {
  while (!Dados.empty()) {
    const ssize_t n = ::write(fd_, Dados.data(), Dados.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      Falhar(destino_, n < 0 ? errno : EIO);
    }
    Dados.remove_prefix(size_t(n));
  }
}

void ArquivoSubstituto::Concluir() {
  // fsync before rename: after a crash the name must point at complete contents.
  const int erroFsync = ::fsync(fd_) == 0 ? 0 : errno;
  const int erroClose = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  const int erro = erroFsync                                              ? erroFsync
                   : erroClose                                            ? erroClose
                   : ::rename(temporario_.c_str(), destino_.c_str()) == 0 ? 0
                                                                          : errno;
  if (erro) {
    ::unlink(temporario_.c_str());
    Falhar(destino_, erro);
  }
}

}  // namespace velmo
