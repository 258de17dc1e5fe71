/*
 * Draws UTF-8 text into an ImagemRgb with a built-in bitmap font. Decodificar turns the bytes into
 * code points and Maiuscula folds lowercase letters to uppercase. kAcentuadas then splits a
 * precomposed letter into a base glyph and a mark. EscreverTexto paints each '#' of a glyph as an
 * escala × escala square through PreencherRetangulo, which clips it to the picture. Every
 * character advances by the same cell width, so LarguraDoTexto needs only the count of code
 * points.
 */
#include "letreiro.h"

#include <algorithm>
#include <array>

namespace velmo {

namespace {

// `c` is the character drawn. The seven five-column rows fill rows 2 to 8 of the 11-row cell.
struct Glifo {
  char32_t c;
  std::array<const char*, 7> linhas;
};

// Each row is five columns, '#' drawn.
constexpr Glifo kGlifos[] = {
    {U'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {U'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {U'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {U'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {U'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {U'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {U'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {U'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {U'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {U'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {U'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {U'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {U'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {U'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {U'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {U'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {U'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {U'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {U'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {U'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {U'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {U'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {U'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {U'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {U'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {U'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {U'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {U'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {U'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {U'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {U'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {U'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {U'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {U'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {U'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {U'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {U' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {U'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {U',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {U':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {U';', {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."}},
    {U'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {U'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {U'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {U'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {U')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {U'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {U'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {U'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {U'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {U'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {U'²', {".##..", "#..#.", "..#..", ".#...", "####.", ".....", "....."}},
    {U'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
};

// Accented letters: the base letter and its mark.
enum class Marca { Nenhuma, Agudo, Grave, Circunflexo, Til, Trema, Cedilha };

// Only uppercase letters are listed; lowercase accented letters arrive here already folded by
// Maiuscula.
struct Acentuada {
  char32_t c;
  char32_t base;
  Marca marca;
};

constexpr Acentuada kAcentuadas[] = {
    {U'Á', U'A', Marca::Agudo},   {U'À', U'A', Marca::Grave}, {U'Â', U'A', Marca::Circunflexo},
    {U'Ã', U'A', Marca::Til},     {U'É', U'E', Marca::Agudo}, {U'Ê', U'E', Marca::Circunflexo},
    {U'Í', U'I', Marca::Agudo},   {U'Ó', U'O', Marca::Agudo}, {U'Ô', U'O', Marca::Circunflexo},
    {U'Õ', U'O', Marca::Til},     {U'Ú', U'U', Marca::Agudo}, {U'Ü', U'U', Marca::Trema},
    {U'Ç', U'C', Marca::Cedilha},
};

// Two rows above the letter (or two below, for the cedilla).
std::array<const char*, 2> DesenhoDaMarca(Marca marca) {
  // Nenhuma returns blank rows, but EscreverTexto never asks for them because it skips letters
  // that have no mark.
  switch (marca) {
    case Marca::Agudo:
      return {"...#.", "..#.."};
    case Marca::Grave:
      return {".#...", "..#.."};
    case Marca::Circunflexo:
      return {"..#..", ".#.#."};
    case Marca::Til:
      return {".#..#", "#.##."};
    case Marca::Trema:
      return {".....", ".#.#."};
    case Marca::Cedilha:
      return {"..#..", ".##.."};
    case Marca::Nenhuma:
      break;
  }
  return {".....", "....."};
}

// The lead byte sets the sequence length, and each following byte adds its low six bits. For
// example, 'é' is 0xC3 0xA9: n = 2, 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9. A lead
// byte of no known form counts as one code point with its own value. A sequence cut off at the end
// stops combining, and `i` then passes the end, which ends the loop.
std::vector<char32_t> Decodificar(const std::string& texto) {
  std::vector<char32_t> r;
  for (size_t i = 0; i < texto.size();) {
    const auto b = uint8_t(texto[i]);
    const int n = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 1;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + size_t(k) < texto.size(); ++k) {
      c = c << 6 | (uint8_t(texto[i + size_t(k)]) & 0x3F);
    }
    r.push_back(c);
    i += size_t(n);
  }
  return r;
}

// ASCII a–z and code points 0xE0–0xFE other than 0xF7 move down by 0x20. For example, 0xE7 'ç'
// becomes 0xC7 'Ç'; anything else is returned unchanged.
char32_t Maiuscula(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
    return c - 0x20;
  }
  return c;
}

// A linear search. An unknown character falls back to '?', which is in the table, so the recursion
// ends after one step.
const Glifo& GlifoDe(char32_t c) {
  for (const Glifo& g : kGlifos) {
    if (g.c == c) {
      return g;
    }
  }
  return GlifoDe(U'?');
}

}  // namespace

// Counts code points, not bytes. "Ação" is 6 bytes but 4 code points, which gives 4 × 6 × 2 = 48
// pixels at escala 2.
int32_t LarguraDoTexto(const std::string& texto, int32_t escala) {
  return int32_t(Decodificar(texto).size()) * kLarguraLetra * escala;
}

// Bounds are clamped to the picture. When x1 ≤ x0 or y1 ≤ y0, nothing is filled.
void PreencherRetangulo(ImagemRgb& imagem, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        uint32_t cor) {
  for (int32_t y = std::max(y0, 0); y < std::min(y1, imagem.Altura); ++y) {
    for (int32_t x = std::max(x0, 0); x < std::min(x1, imagem.Largura); ++x) {
      imagem(x, y) = cor;
    }
  }
}

// Text stays on one line with no wrapping; only x advances.
void EscreverTexto(ImagemRgb& imagem, int32_t x, int32_t y, const std::string& texto,
                   int32_t escala, uint32_t cor) {
  // `linha` is a font row within the cell. Each '#' in column k becomes the square that starts at
  // (cx + k·escala, y + linha·escala).
  auto desenhar = [&](int32_t cx, int32_t linha, const char* bits) {
    for (int32_t coluna = 0; coluna < 5; ++coluna) {
      if (bits[coluna] == '#') {
        PreencherRetangulo(imagem, cx + coluna * escala, y + linha * escala,
                           cx + (coluna + 1) * escala, y + (linha + 1) * escala, cor);
      }
    }
  };
  for (char32_t c : Decodificar(texto)) {
    c = Maiuscula(c);
    Marca marca = Marca::Nenhuma;
    // There is no break, but each entry's character is distinct, so at most one entry matches.
    for (const Acentuada& a : kAcentuadas) {
      if (a.c == c) {
        c = a.base;
        marca = a.marca;
      }
    }
    const Glifo& g = GlifoDe(c);
    for (int32_t linha = 0; linha < 7; ++linha) {
      // Shifting down by 2 leaves rows 0–1 free for marks above the letter.
      desenhar(x, linha + 2, g.linhas[size_t(linha)]);
    }
    if (marca != Marca::Nenhuma) {
      const auto m = DesenhoDaMarca(marca);
      // The cedilla goes in rows 9–10, just below the glyph's last row, 8.
      const int32_t topo = marca == Marca::Cedilha ? 9 : 0;
      desenhar(x, topo, m[0]);
      desenhar(x, topo + 1, m[1]);
    }
    // The cell is 6 columns wide while glyphs use only 5, so column 5 is the gap between letters.
    x += kLarguraLetra * escala;
  }
}

}  // namespace velmo
