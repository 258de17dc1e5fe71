#pragma once
// The image list rules shared by the window's selection page and velmo-medir: no path is listed
// twice, where two paths are the same only when their bytes are equal (letter case counts), and a
// folder contributes its entries named like BMP files, or like any supported picture when asked.
// Paths are UTF-8 texts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A list of paths by those rules, with a hash table of its entries beside it: each test for a
// repeat takes constant time, so building a list of n paths costs O(n), not O(n²). The table is
// open-addressed and holds a tag of each entry's hash with its index, 8 bytes a slot, so a test
// for a new path reads one slot and touches no string: a long list's table stays in the cache.
class ListaDeImagens {
 public:
  ListaDeImagens() = default;
  // A list that holds `Caminhos` as they are, repeats included; later additions are tested
  // against all of them.
  explicit ListaDeImagens(std::vector<std::string> Caminhos);
  // Appends `Caminho` unless it is listed; true when it went in.
  bool Adicionar(const std::string& Caminho);
  // Appends each of `Novas` as Adicionar does, in order.
  void Adicionar(const std::vector<std::string>& Novas);
  bool Contem(std::string_view Caminho) const;
  // The entries in the order they went in.
  const std::vector<std::string>& Caminhos() const { return lista_; }
  // Moves the entries out; the list is left empty.
  std::vector<std::string> Soltar();

 private:
  // The slot of `Caminho`, whose hash is `hash`: its own when listed, else the empty one where it
  // would go.
  size_t Posicao(std::string_view Caminho, size_t hash) const;
  void Reservar(size_t entradas);
  // The slot of entry `indice`, whose hash is `hash`.
  static uint64_t Slot(size_t hash, size_t indice) {
    return uint64_t(hash >> 32) << 32 | (indice + 1);
  }
  // Appends `Caminho`, whose hash is `hash`, unless it is listed; the table must have room.
  bool Inserir(const std::string& Caminho, size_t hash);
  // Calls `cada(caminho, hash)` for each of the `n` paths at `caminhos`, in order; `cada` returns
  // true when the path took an empty slot, of which `ocupadas` were taken before. The paths go by
  // groups whose slots are asked for at once, so that their cache misses overlap.
  template <class Cada>
  void EmGrupos(const std::string* caminhos, size_t n, size_t ocupadas, Cada cada);
  static constexpr size_t kGrupo = 16;

  std::vector<std::string> lista_;
  // Tables of megabytes sit on huge pages where the system offers them: filling one then faults
  // in a few pages rather than thousands, and a probe into it rarely walks the page tables too.
  template <class T>
  struct AlocadorDaTabela {
    using value_type = T;
    AlocadorDaTabela() = default;
    template <class U>
    AlocadorDaTabela(const AlocadorDaTabela<U>&) {}
    T* allocate(size_t n);
    void deallocate(T* p, size_t) { std::free(p); }
    bool operator==(const AlocadorDaTabela&) const { return true; }
  };
  // 0 empty, else the hash's top 32 bits and index + 1.
  std::vector<uint64_t, AlocadorDaTabela<uint64_t>> tabela_;
};

// True when some entry of `Lista` equals `Caminho` byte for byte; stops at the first match.
bool ImagemNaLista(const std::vector<std::string>& Lista, const std::string& Caminho);

// Appends to `Lista`, in the order of `Novas`, each entry not listed at the moment it is tested,
// so repeats inside `Novas` go in once. Nothing is removed or reordered. Linear in the sizes of
// both lists.
void AdicionarImagens(std::vector<std::string>& Lista, const std::vector<std::string>& Novas);

// Which names a folder search collects: ".bmp" only, or also ".png", ".tif", ".tiff", ".jpg" and
// ".jpeg". Named files are measured whatever their format; this only widens the folder search.
enum class FormatosDaPasta : uint8_t { SoBmp, Todos };

// The entries of the folder `Pasta` whose names end in ".bmp" (or, with FormatosDaPasta::Todos,
// in any of the other extensions) in any letter case: hidden ones and folders named like that
// too, but nothing inside subfolders. Sorted by name in byte order, since
// the order the system returns is arbitrary. Each is `Pasta` + "/" + name, joined without
// looking at the separators `Pasta` already ends with. Throws ErroArquivo when the folder cannot
// be read.
std::vector<std::string> BuscarImagensNaPasta(const std::string& Pasta,
                                              FormatosDaPasta Formatos = FormatosDaPasta::SoBmp);

}  // namespace velmo
