/*
 * Tests the overlay drawn over a measured picture, and the name of the file it is saved to. A
 * picture is written from ASCII art and measured as leaf area with a 1-pixel margin and a minimum
 * area. Single pixels of the overlay are then classed by their dominant channel, which tells apart
 * counted leaf, filled gap, dropped speck, outline and grey background. The helpers split a packed
 * 0xRRGGBB pixel into channels, and each class test needs one channel to lead the others by more
 * than 50.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_teste.h"
#include "metodo.h"
#include "sobreposicao.h"

namespace velmo {
namespace {

struct Rgb {
  int r, g, b;
};

// Takes red from bits 16–23, green from bits 8–15 and blue from bits 0–7, so any alpha byte is
// ignored; 0x33CC33 gives (51, 204, 51).
Rgb Cor(uint32_t pixel) {
  return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
}

// Green must beat both other channels by more than 50: (51, 204, 51) passes because 204 > 101.
bool Verde(Rgb c) {
  return c.g > c.r + 50 && c.g > c.b + 50;
}
// Yellow is red and green both above blue by more than 50; their relation to each other is not
// checked.
bool Amarelo(Rgb c) {
  return c.r > c.b + 50 && c.g > c.b + 50;
}
bool Vermelho(Rgb c) {
  return c.r > c.g + 50 && c.r > c.b + 50;
}
// Exact equality only, so any tint in the background or margin fails the check.
bool Cinza(Rgb c) {
  return c.r == c.g && c.g == c.b;
}

// A leaf with a 3-pixel gap in one row (filled), a lone speck (below the minimum area of 2
// pixels), a frame of 1 pixel as margin.
TEST(Sobreposicao, CoresDoQueFoiContadoPreenchidoERemovido) {
  teste::PastaTemporaria pasta;
  const auto arquivo = pasta / "folha.bmp";
  // At 10000 pixels per metre a pixel is 0.01 cm on a side, 0.0001 cm², so AreaMinima 0.0002 is
  // the 2 pixels the comment above names and the 1-pixel speck falls below it.
  teste::Gravar(arquivo, teste::Bmp24(teste::DeArte({
                                          "########################################",
                                          "........................................",
                                          "..########################..............",
                                          "..########################..............",
                                          "..########################..............",
                                          "..##...###################......#.......",
                                          "..########################..............",
                                          "..########################..............",
                                          "..########################..............",
                                          "..########################..............",
                                          "........................................",
                                          "........................................",
                                      }),
                                      10000));
  OpcoesMedicao opcoes;
  opcoes.Margem = 1;
  opcoes.AreaMinima = 0.0002;
  const TSobreposicao s =
      DesenharSobreposicao(arquivo.string(), mtAreaFoliar, opcoes, FormatoNumero{});
  // AlturaDaImagem holds the picture's 12 rows, while Imagem is taller because the legend is drawn
  // below them.
  ASSERT_EQ(s.AlturaDaImagem, 12);
  ASSERT_GE(s.Imagem.Largura, 40);
  ASSERT_GT(s.Imagem.Altura, 12);  // the legend
  ASSERT_EQ(s.Objetos.Folha.size(), 1u);
  // 24 columns × 8 rows = 192 pixels, minus the 3-pixel gap in row 5, gives 189: the filled gap is
  // drawn but not counted.
  EXPECT_EQ(s.Objetos.Folha[0].Pixels, 24 * 8 - 3);

  struct Caso {
    int32_t x, y;
    bool (*teste)(Rgb);
    const char* nome;
  };
  // Row 5 of the art holds leaf at column 3, the gap at columns 4–6 and the speck at column 32;
  // (1, 0) is on the black top row that the margin turns into background.
  const Caso casos[] = {
      {22, 3, Verde, "folha"},     {3, 5, Verde, "folha antes da falha"},
      {4, 5, Amarelo, "falha"},    {6, 5, Amarelo, "falha"},
      {32, 5, Vermelho, "poeira"}, {1, 0, Cinza, "margem: a linha preta é fundo"},
      {20, 11, Cinza, "papel"},
  };
  for (const Caso& c : casos) {
    EXPECT_TRUE(c.teste(Cor(s.Imagem(c.x, c.y))))
        << c.nome << " em (" << c.x << ", " << c.y << "): " << std::hex << s.Imagem(c.x, c.y);
  }
  // Outline: the paper around the leaf, never the leaf itself.
  EXPECT_EQ(s.Imagem(1, 4) & 0xFFFFFF, kCorContorno);
  // (1, 4) is just left of the leaf's first column, 2, and (26, 9) just right of its last column,
  // 25; only the low 24 bits are compared.
  EXPECT_EQ(s.Imagem(26, 9) & 0xFFFFFF, kCorContorno);
}

TEST(Sobreposicao, NomeDoArquivoNaPasta) {
  EXPECT_EQ(CaminhoDaSobreposicao("saida", "fotos/folha_01.bmp"), "saida/folha_01.medida.png");
  EXPECT_EQ(CaminhoDaSobreposicao("/tmp/", "a.b.tif"), "/tmp/a.b.medida.png");
}

}  // namespace
}  // namespace velmo
