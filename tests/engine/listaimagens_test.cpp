#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_teste.h"
#include "erros.h"
#include "listaimagens.h"

namespace velmo {
namespace {

using Lista = std::vector<std::string>;

struct CasoAdicionar {
  const char* nome;
  Lista antes, novas, depois;
};

class AdicionarImagensTest : public testing::TestWithParam<CasoAdicionar> {};

TEST_P(AdicionarImagensTest, SoEntraOQueNaoEstaNaLista) {
  Lista lista = GetParam().antes;
  AdicionarImagens(lista, GetParam().novas);
  EXPECT_EQ(lista, GetParam().depois);
  for (const auto& caminho : GetParam().depois) {
    EXPECT_TRUE(ImagemNaLista(lista, caminho)) << caminho;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AdicionarImagensTest,
    testing::Values(
        CasoAdicionar{"ListaVazia", {}, {"/a/x.bmp", "/a/y.bmp"}, {"/a/x.bmp", "/a/y.bmp"}},
        CasoAdicionar{"JaListadosNaoEntram",
                      {"/a/x.bmp", "/a/y.bmp"},
                      {"/a/y.bmp", "/a/x.bmp"},
                      {"/a/x.bmp", "/a/y.bmp"}},
        CasoAdicionar{"MisturaEntraDepoisDosAntigos",
                      {"/a/x.bmp"},
                      {"/a/z.bmp", "/a/x.bmp", "/a/w.bmp"},
                      {"/a/x.bmp", "/a/z.bmp", "/a/w.bmp"}},
        CasoAdicionar{
            "RepetidoNaPropriaListaEntraUmaVez", {}, {"/a/x.bmp", "/a/x.bmp"}, {"/a/x.bmp"}},
        // Only equal bytes are the same path: case, doubled separators and "./" all differ.
        CasoAdicionar{"CaixaESeparadoresContam",
                      {"/img/a.bmp"},
                      {"/IMG/A.BMP", "/img//a.bmp", "/img/./a.bmp", "/img/a.bmp"},
                      {"/img/a.bmp", "/IMG/A.BMP", "/img//a.bmp", "/img/./a.bmp"}},
        CasoAdicionar{"NadaANovo", {"/a/x.bmp"}, {}, {"/a/x.bmp"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ImagemNaLista, ComparaBytesExatos) {
  const Lista lista = {"/a/Ação.bmp", "/a/b.bmp"};
  EXPECT_TRUE(ImagemNaLista(lista, "/a/Ação.bmp"));
  EXPECT_FALSE(ImagemNaLista(lista, "/a/AÇÃO.bmp"));
  EXPECT_FALSE(ImagemNaLista(lista, "/a/b.bmp "));
  EXPECT_FALSE(ImagemNaLista({}, ""));
}

// The duplicate check by scanning the list made adding n files cost O(n²); the hash set that
// replaced the scan must keep the scan's answers. Against the scan itself, written here, on a
// long mixed sequence with many repeats, and after moving the entries out.
TEST(ListaDeImagens, DuplicadosPorConjuntoDaoOMesmoQueVarrerALista) {
  Lista esperado;
  ListaDeImagens lista;
  for (int i = 0; i < 3000; ++i) {
    const std::string caminho =
        "/f/" + std::to_string((i * 7919) % 1009) + (i % 3 ? ".bmp" : ".BMP");
    const bool novo = std::find(esperado.begin(), esperado.end(), caminho) == esperado.end();
    if (novo) {
      esperado.push_back(caminho);
    }
    ASSERT_EQ(lista.Adicionar(caminho), novo) << caminho;
    ASSERT_TRUE(lista.Contem(caminho));
  }
  Lista antes = {esperado[5], "/outro.bmp"};
  AdicionarImagens(antes, esperado);
  Lista semOQuinto = esperado;
  semOQuinto.erase(semOQuinto.begin() + 5);
  EXPECT_EQ(Lista(antes.begin() + 2, antes.end()), semOQuinto);
  EXPECT_EQ(lista.Soltar(), esperado);
  EXPECT_FALSE(lista.Contem(esperado[0]));
  EXPECT_TRUE(lista.Adicionar(esperado[0]));
}

// Lists past 65,536 entries keep their table in memory of its own, aligned for huge pages. A
// permutation of 150,000 paths and then repeats of them: each goes in once, in order, and a copy of
// the list is a list of its own.
TEST(ListaDeImagens, ListaLongaECopiaDela) {
  const size_t distintos = 150000;  // 7919 is prime to it: i * 7919 runs through all residues
  auto caminho = [&](size_t i) { return "/l/" + std::to_string(i * 7919 % distintos) + ".bmp"; };
  ListaDeImagens lista;
  for (size_t i = 0; i < distintos + distintos / 3; ++i) {
    ASSERT_EQ(lista.Adicionar(caminho(i)), i < distintos) << i;
  }
  ASSERT_EQ(lista.Caminhos().size(), distintos);
  for (size_t i = 0; i < distintos; i += 997) {
    EXPECT_EQ(lista.Caminhos()[i], caminho(i));
  }
  ListaDeImagens copia = lista;
  EXPECT_TRUE(copia.Adicionar("/l/novo.bmp"));
  EXPECT_FALSE(lista.Contem("/l/novo.bmp"));
  EXPECT_TRUE(copia.Contem(caminho(distintos - 1)));
  Lista repetidas;
  for (size_t i = 0; i < distintos; ++i) {
    repetidas.push_back(caminho(i));
  }
  copia.Adicionar(repetidas);
  EXPECT_EQ(copia.Caminhos().size(), distintos + 1);
  EXPECT_EQ(lista.Soltar(), repetidas);
}

// Paths looked up in batches go by groups of 16 whose slots are fetched before any of them is
// tested, and the table grows between groups: a repeat must be caught wherever it falls, in the
// same group as its first copy, in an earlier one, or on either side of a group's edge. Lists are
// indices into a set of distinct paths; `Faixa(a, b, {{i, v}})` is a, ..., b - 1 with entry i
// set to v.
std::vector<int> Faixa(int a, int b, std::vector<std::pair<int, int>> trocas = {}) {
  std::vector<int> indices;
  for (int i = a; i < b; ++i) {
    indices.push_back(i);
  }
  for (const auto& [posicao, valor] : trocas) {
    indices[posicao] = valor;
  }
  return indices;
}

struct CasoGrupos {
  const char* nome;
  std::vector<int> antes, novas;
};

class GruposTest : public testing::TestWithParam<CasoGrupos> {};

TEST_P(GruposTest, RepetidosSaoVistosEmQualquerPonto) {
  auto caminhos = [](const std::vector<int>& indices) {
    Lista c;
    for (int i : indices) {
      c.push_back("/lote/" + std::to_string(i) + ".bmp");
    }
    return c;
  };
  const Lista antes = caminhos(GetParam().antes), novas = caminhos(GetParam().novas);
  // The scan: the list as given, then each new path not found in it.
  Lista esperado = antes;
  for (const std::string& caminho : novas) {
    if (std::find(esperado.begin(), esperado.end(), caminho) == esperado.end()) {
      esperado.push_back(caminho);
    }
  }
  ListaDeImagens lista(antes);
  lista.Adicionar(novas);
  EXPECT_EQ(lista.Caminhos(), esperado);
  for (const std::string& caminho : esperado) {
    EXPECT_TRUE(lista.Contem(caminho)) << caminho;
    EXPECT_FALSE(lista.Adicionar(caminho)) << caminho;
  }
  EXPECT_FALSE(lista.Contem("/lote/-1.bmp"));
  Lista vetor = antes;
  AdicionarImagens(vetor, novas);
  EXPECT_EQ(vetor, esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GruposTest,
    testing::Values(
        CasoGrupos{"NoMesmoGrupo", {}, Faixa(0, 16, {{7, 3}})},
        CasoGrupos{"EmGrupoAnterior", {}, Faixa(0, 40, {{20, 2}, {37, 5}, {39, 20}})},
        CasoGrupos{
            "NasBordas", {}, Faixa(0, 49, {{16, 15}, {31, 0}, {32, 31}, {47, 16}, {48, 47}})},
        CasoGrupos{"UmAlemDoGrupo", {}, Faixa(0, 17, {{16, 0}})},
        CasoGrupos{"TodosJaListados", Faixa(0, 33), Faixa(0, 33)},
        CasoGrupos{"ListadosEmOrdemInversa", Faixa(0, 40), {39, 38, 17, 16, 15, 1, 0, 40}},
        CasoGrupos{"OriginalComRepetidosNasBordas", Faixa(0, 40, {{16, 15}, {32, 0}, {33, 31}}),
                   Faixa(30, 50, {{5, 15}, {19, 0}})},
        CasoGrupos{"SoNovosCrescendoATabela", Faixa(0, 7), Faixa(7, 300)}),
    [](const auto& info) { return std::string(info.param.nome); });

class BuscarImagensTest : public testing::Test {
 protected:
  void Arquivo(const std::string& nome) { teste::Gravar(pasta_ / nome, {'B', 'M'}); }

  teste::PastaTemporaria pasta_;
};

TEST_F(BuscarImagensTest, NomesBmpEmQualquerCaixaOrdenadosPorByte) {
  for (const char* nome : {"b.bmp", "A.BMP", ".oculto.bmp", "c.Bmp", "Ção.bmp", "nota.txt", "bmp",
                           "x.bmpx", "a.bmp.txt", ".bmp"}) {
    Arquivo(nome);
  }
  // A folder named like a BMP file is an entry; what is inside it is not searched.
  std::filesystem::create_directory(pasta_ / "pasta.bmp");
  teste::Gravar(pasta_ / "pasta.bmp" / "dentro.bmp", {'B', 'M'});
  std::filesystem::create_directory(pasta_ / "sub");
  teste::Gravar(pasta_ / "sub" / "fundo.bmp", {'B', 'M'});

  const std::string d = pasta_.Caminho().string();
  EXPECT_EQ(BuscarImagensNaPasta(d),
            (Lista{d + "/.bmp", d + "/.oculto.bmp", d + "/A.BMP", d + "/b.bmp", d + "/c.Bmp",
                   d + "/pasta.bmp", d + "/Ção.bmp"}));
}

TEST_F(BuscarImagensTest, TodosOsFormatosAlargaSoAsExtensoes) {
  for (const char* nome : {"a.bmp", "b.PNG", "c.tif", "d.TIFF", "e.jpg", "f.Jpeg", "g.gif", "h.jpe",
                           "i.tiffx", "j.png.txt", "png", ".jpg"}) {
    Arquivo(nome);
  }
  const std::string d = pasta_.Caminho().string();
  EXPECT_EQ(BuscarImagensNaPasta(d), Lista{d + "/a.bmp"});
  EXPECT_EQ(BuscarImagensNaPasta(d, FormatosDaPasta::Todos),
            (Lista{d + "/.jpg", d + "/a.bmp", d + "/b.PNG", d + "/c.tif", d + "/d.TIFF",
                   d + "/e.jpg", d + "/f.Jpeg"}));
}

TEST_F(BuscarImagensTest, PastaSemBmpNadaEUniaoSemOlharOSeparador) {
  EXPECT_TRUE(BuscarImagensNaPasta(pasta_.Caminho().string()).empty());
  Arquivo("a.bmp");
  const std::string comBarra = pasta_.Caminho().string() + "/";
  EXPECT_EQ(BuscarImagensNaPasta(comBarra), Lista{comBarra + "/a.bmp"});
}

TEST_F(BuscarImagensTest, PastaQueNaoSeLeFalhaDizendoPorque) {
  Arquivo("a.bmp");
  struct Caso {
    std::string pasta, motivo;
  } casos[] = {
      {(pasta_ / "falta").string(), "a pasta não existe"},
      {(pasta_ / "a.bmp").string(), "não é uma pasta"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pasta);
    try {
      BuscarImagensNaPasta(c.pasta);
      ADD_FAILURE() << "sem erro";
    } catch (const ErroArquivo& e) {
      EXPECT_EQ(std::string(e.what()),
                "Não foi possível ler a pasta \"" + c.pasta + "\": " + c.motivo + ".");
    }
  }
}

}  // namespace
}  // namespace velmo
