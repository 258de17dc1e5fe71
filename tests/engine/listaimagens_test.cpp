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
