#include "listaimagens.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

#include "erros.h"

namespace velmo {

namespace {

// `extensao` is lower case, with its dot.
bool TerminaEm(const std::string& nome, std::string_view extensao) {
  if (nome.size() < extensao.size()) {
    return false;
  }
  // ASCII only: the letters of the extensions have no other case forms to match.
  auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  const size_t inicio = nome.size() - extensao.size();
  for (size_t i = 0; i < extensao.size(); ++i) {
    if (minuscula(nome[inicio + i]) != extensao[i]) {
      return false;
    }
  }
  return true;
}

bool NomeDeImagem(const std::string& nome, FormatosDaPasta formatos) {
  if (TerminaEm(nome, ".bmp")) {
    return true;
  }
  if (formatos == FormatosDaPasta::SoBmp) {
    return false;
  }
  for (std::string_view extensao : {".png", ".tif", ".tiff", ".jpg", ".jpeg"}) {
    if (TerminaEm(nome, extensao)) {
      return true;
    }
  }
  return false;
}

std::string Motivo(const std::error_code& erro) {
  if (erro == std::errc::no_such_file_or_directory) {
    return "a pasta não existe";
  }
  if (erro == std::errc::permission_denied) {
    return "sem permissão de leitura";
  }
  if (erro == std::errc::not_a_directory) {
    return "não é uma pasta";
  }
  return "erro do sistema " + std::to_string(erro.value()) + " (" + erro.message() + ")";
}

}  // namespace

template <class T>
T* ListaDeImagens::AlocadorDaTabela<T>::allocate(size_t n) {
  constexpr size_t kPaginaGrande = size_t(2) << 20;
  const size_t bytes = n * sizeof(T);
  void* p;
  if (bytes < kPaginaGrande) {
    p = std::malloc(bytes);
  } else {
    // The table's sizes are powers of two, so `bytes` is a whole number of huge pages.
    p = std::aligned_alloc(kPaginaGrande, bytes);
    if (p != nullptr) {
      // Only advice: without it the table works the same.
      madvise(p, bytes, MADV_HUGEPAGE);
    }
  }
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return static_cast<T*>(p);
}

// Here, where `allocate` is defined: a list copied anywhere else allocates through it.
template struct ListaDeImagens::AlocadorDaTabela<uint64_t>;

bool ImagemNaLista(const std::vector<std::string>& Lista, const std::string& Caminho) {
  return std::find(Lista.begin(), Lista.end(), Caminho) != Lista.end();
}

ListaDeImagens::ListaDeImagens(std::vector<std::string> Caminhos) : lista_(std::move(Caminhos)) {
  Reservar(lista_.size());
  EmGrupos(lista_.data(), lista_.size(), 0, [&](const std::string& caminho, size_t hash) {
    uint64_t& slot = tabela_[Posicao(caminho, hash)];
    if (slot != 0) {
      return false;
    }
    slot = Slot(hash, size_t(&caminho - lista_.data()));
    return true;
  });
}

template <class Cada>
void ListaDeImagens::EmGrupos(const std::string* caminhos, size_t n, size_t ocupadas, Cada cada) {
  size_t hashes[kGrupo];
  for (size_t inicio = 0; inicio < n; inicio += kGrupo) {
    const size_t fim = std::min(kGrupo, n - inicio);
    // Grown for the whole group beforehand, not for the whole batch: a batch of repeats leaves
    // the table as it is.
    Reservar(ocupadas + fim);
    const size_t mascara = tabela_.size() - 1;
    for (size_t k = 0; k < fim; ++k) {
      hashes[k] = std::hash<std::string_view>()(caminhos[inicio + k]);
      __builtin_prefetch(&tabela_[(hashes[k] >> 32) & mascara]);
    }
    for (size_t k = 0; k < fim; ++k) {
      ocupadas += cada(caminhos[inicio + k], hashes[k]);
    }
  }
}

size_t ListaDeImagens::Posicao(std::string_view Caminho, size_t hash) const {
  // The slot comes from the tag alone, so that growing the table moves slots without reading
  // (or hashing again) a single string.
  const size_t mascara = tabela_.size() - 1;
  const uint64_t etiqueta = uint64_t(hash >> 32);
  for (size_t i = etiqueta & mascara;; i = (i + 1) & mascara) {
    const uint64_t slot = tabela_[i];
    if (slot == 0 || ((slot >> 32) == etiqueta && lista_[(slot & 0xFFFFFFFF) - 1] == Caminho)) {
      return i;
    }
  }
}

void ListaDeImagens::Reservar(size_t entradas) {
  // At most half the slots in use: probes stay short.
  if (2 * entradas <= tabela_.size()) {
    return;
  }
  size_t tamanho = 16;
  while (tamanho < 2 * entradas) {
    tamanho *= 2;
  }
  decltype(tabela_) antiga(tamanho, 0);
  antiga.swap(tabela_);
  const size_t mascara = tamanho - 1;
  for (const uint64_t slot : antiga) {
    if (slot != 0) {
      size_t i = (slot >> 32) & mascara;
      while (tabela_[i] != 0) {
        i = (i + 1) & mascara;
      }
      tabela_[i] = slot;
    }
  }
}

bool ListaDeImagens::Contem(std::string_view Caminho) const {
  return !tabela_.empty() && tabela_[Posicao(Caminho, std::hash<std::string_view>()(Caminho))] != 0;
}

bool ListaDeImagens::Adicionar(const std::string& Caminho) {
  Reservar(lista_.size() + 1);
  return Inserir(Caminho, std::hash<std::string_view>()(Caminho));
}

bool ListaDeImagens::Inserir(const std::string& Caminho, size_t hash) {
  uint64_t& slot = tabela_[Posicao(Caminho, hash)];
  if (slot != 0) {
    return false;
  }
  slot = Slot(hash, lista_.size());
  lista_.push_back(Caminho);
  return true;
}

void ListaDeImagens::Adicionar(const std::vector<std::string>& Novas) {
  // The list's length bounds the filled slots: it exceeds them when the constructor took repeats.
  EmGrupos(Novas.data(), Novas.size(), lista_.size(),
           [&](const std::string& caminho, size_t hash) { return Inserir(caminho, hash); });
}

std::vector<std::string> ListaDeImagens::Soltar() {
  tabela_.clear();
  return std::exchange(lista_, {});
}

void AdicionarImagens(std::vector<std::string>& Lista, const std::vector<std::string>& Novas) {
  ListaDeImagens lista(std::move(Lista));
  lista.Adicionar(Novas);
  Lista = lista.Soltar();
}

std::vector<std::string> BuscarImagensNaPasta(const std::string& Pasta, FormatosDaPasta Formatos) {
  std::vector<std::string> nomes;
  std::error_code erro;
  std::filesystem::directory_iterator it(Pasta, erro);
  for (; !erro && it != std::filesystem::directory_iterator(); it.increment(erro)) {
    std::string nome = it->path().filename().string();
    if (NomeDeImagem(nome, Formatos)) {
      nomes.push_back(std::move(nome));
    }
  }
  if (erro) {
    throw ErroArquivo("Não foi possível ler a pasta \"" + Pasta + "\": " + Motivo(erro) + ".",
                      "não foi possível ler a pasta: " + Motivo(erro));
  }
  // std::string compares its chars as unsigned bytes.
  std::sort(nomes.begin(), nomes.end());
  std::vector<std::string> caminhos;
  caminhos.reserve(nomes.size());
  for (const std::string& nome : nomes) {
    caminhos.push_back(Pasta + "/" + nome);
  }
  return caminhos;
}

}  // namespace velmo
