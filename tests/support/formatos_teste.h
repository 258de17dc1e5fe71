#pragma once
// Test fixtures in PNG, TIFF and JPEG, written with the formats' own libraries from the same
// colour rows (0x00BBGGRR) the BMP fixtures use.

#include <png.h>
#include <tiffio.h>

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_teste.h"

namespace velmo::teste {

inline uint8_t Vermelho(uint32_t c) {
  return uint8_t(c);
}
inline uint8_t Verde(uint32_t c) {
  return uint8_t(c >> 8);
}
inline uint8_t Azul(uint32_t c) {
  return uint8_t(c >> 16);
}

// Grey formats keep the green channel: white stays white, black and red become black.
inline Pixels EmCinza(const Pixels& p) {
  Pixels q = p;
  for (auto& linha : q) {
    for (auto& c : linha) {
      c = Verde(c) * 0x010101u;
    }
  }
  return q;
}

// A pixel of this colour is written transparent (alpha 0, or the colour key) where the format
// variant has transparency; the measurement must take it for white.
inline constexpr uint32_t kTransparente = 0x00808080;

// Writes samples packed MSB first (bits below 8) or big-endian (16 bits).
inline void PorAmostra(std::vector<uint8_t>& linha, size_t i, int bits, uint32_t v) {
  if (bits == 16) {
    linha[2 * i] = uint8_t(v >> 8);
    linha[2 * i + 1] = uint8_t(v);
  } else if (bits == 8) {
    linha[i] = uint8_t(v);
  } else {
    const size_t bit = i * size_t(bits);
    linha[bit / 8] |= uint8_t(v << (8 - bits - bit % 8));
  }
}

// An 8-bit value at `bits` bits: exact for 0 and 255, the only values grey fixtures below 8 bits
// use.
inline uint32_t NaProfundidade(uint8_t v, int bits) {
  return bits == 16 ? uint32_t(v) * 257 : uint32_t(v) >> (8 - bits);
}

struct OpcoesPng {
  int tipo = PNG_COLOR_TYPE_RGB;
  int bits = 8;
  bool entrelacado = false;
  // pHYs: -1 none, else the unit (0 aspect ratio, 1 metre) with `porMetro` on both axes.
  int unidade = 1;
  uint32_t porMetro = 11811;
  bool chave = false;  // tRNS colour key (grey, RGB) or alpha entry (palette) for kTransparente
  // Raw samples per pixel instead of the colours (grey or RGB, at `bits`), for 16-bit cases.
  std::vector<std::vector<std::vector<uint16_t>>> amostras;
};

// A one-bit grey PNG of `largura` × `altura` (bit 0 black, 1 white) whose row y is the
// (largura + 7) / 8 bytes at `linha(y)`, written a row at a time: a picture of hundreds of
// millions of pixels in a few kilobytes, for the limits on large pictures. `porMetro` 0 writes no
// resolution.
template <class Linha>
std::vector<uint8_t> PngDeUmBit(uint32_t largura, uint32_t altura, uint32_t porMetro, Linha linha) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep dados, png_size_t n) {
        auto* saida = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        saida->insert(saida->end(), dados, dados + n);
      },
      nullptr);
  png_set_IHDR(png, info, largura, altura, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (porMetro > 0) {
    png_set_pHYs(png, info, porMetro, porMetro, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (uint32_t y = 0; y < altura; ++y) {
    png_write_row(png, linha(y));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// A white one-bit PNG of `largura` × `altura`, without a resolution.
inline void GravarPngBranco(const std::filesystem::path& caminho, uint32_t largura,
                            uint32_t altura) {
  const std::vector<png_byte> branca((largura + 7) / 8, 0xFF);
  Gravar(caminho, PngDeUmBit(largura, altura, 0, [&](uint32_t) { return branca.data(); }));
}

inline void GravarPng(const std::filesystem::path& caminho, const Pixels& p,
                      const OpcoesPng& o = {}) {
  FILE* f = std::fopen(caminho.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const uint32_t h = uint32_t(p.size());
  const uint32_t w = uint32_t(p[0].size());
  png_set_IHDR(png, info, w, h, o.bits, o.tipo,
               o.entrelacado ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (o.unidade >= 0) {
    png_set_pHYs(png, info, o.porMetro, o.porMetro, o.unidade);
  }
  std::vector<uint32_t> paleta;
  if (o.tipo == PNG_COLOR_TYPE_PALETTE) {
    for (const auto& linha : p) {
      for (uint32_t c : linha) {
        if (std::find(paleta.begin(), paleta.end(), c) == paleta.end()) {
          paleta.push_back(c);
        }
      }
    }
    std::vector<png_color> cores;
    std::vector<png_byte> alfas;
    for (uint32_t c : paleta) {
      cores.push_back({Vermelho(c), Verde(c), Azul(c)});
      alfas.push_back(c == kTransparente ? 0 : 255);
    }
    png_set_PLTE(png, info, cores.data(), int(cores.size()));
    if (o.chave) {
      png_set_tRNS(png, info, alfas.data(), int(alfas.size()), nullptr);
    }
  } else if (o.chave) {
    png_color_16 chave{};
    chave.gray = uint16_t(NaProfundidade(Verde(kTransparente), o.bits));
    chave.red = uint16_t(NaProfundidade(Vermelho(kTransparente), o.bits));
    chave.green = uint16_t(NaProfundidade(Verde(kTransparente), o.bits));
    chave.blue = uint16_t(NaProfundidade(Azul(kTransparente), o.bits));
    png_set_tRNS(png, info, nullptr, 0, &chave);
  }
  png_init_io(png, f);
  png_write_info(png, info);
  const int canais = (o.tipo & PNG_COLOR_MASK_COLOR) && o.tipo != PNG_COLOR_TYPE_PALETTE ? 3 : 1;
  const int alfa = (o.tipo & PNG_COLOR_MASK_ALPHA) ? 1 : 0;
  const size_t n = size_t(canais + alfa);
  std::vector<std::vector<uint8_t>> linhas(h, std::vector<uint8_t>((w * n * o.bits + 7) / 8));
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = p[y][x];
      const size_t i = x * n;
      if (!o.amostras.empty()) {
        for (size_t k = 0; k < o.amostras[y][x].size(); ++k) {
          PorAmostra(linhas[y], i + k, o.bits, o.amostras[y][x][k]);
        }
        continue;
      }
      if (o.tipo == PNG_COLOR_TYPE_PALETTE) {
        PorAmostra(linhas[y], i, o.bits,
                   uint32_t(std::find(paleta.begin(), paleta.end(), c) - paleta.begin()));
        continue;
      }
      if (canais == 1) {
        PorAmostra(linhas[y], i, o.bits, NaProfundidade(Verde(c), o.bits));
      } else {
        PorAmostra(linhas[y], i, o.bits, NaProfundidade(Vermelho(c), o.bits));
        PorAmostra(linhas[y], i + 1, o.bits, NaProfundidade(Verde(c), o.bits));
        PorAmostra(linhas[y], i + 2, o.bits, NaProfundidade(Azul(c), o.bits));
      }
      if (alfa) {
        // Transparent pixels keep a dark colour, so a decoder that ignored alpha would see ink.
        if (c == kTransparente) {
          for (size_t k = 0; k < n - 1; ++k) {
            PorAmostra(linhas[y], i + k, o.bits, 0);
          }
        }
        PorAmostra(linhas[y], i + n - 1, o.bits, c == kTransparente ? 0 : (1u << o.bits) - 1);
      }
    }
  }
  std::vector<png_bytep> ponteiros;
  for (auto& l : linhas) {
    ponteiros.push_back(l.data());
  }
  png_write_image(png, ponteiros.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

struct OpcoesTiff {
  uint16_t fotometria = PHOTOMETRIC_RGB;
  uint16_t bits = 8;
  uint16_t compressao = COMPRESSION_NONE;
  bool ladrilhos = false;  // 16 × 16 tiles
  bool planosSeparados = false;
  bool alfa = false;  // an unassociated alpha sample; kTransparente is written with 0
  uint32_t linhasPorFaixa = 3;
  // Resolution: `temResolucao` false writes no XResolution; `unidade` 0 writes no
  // ResolutionUnit.
  bool temResolucao = true;
  float resolucao = 300;
  uint16_t unidade = RESUNIT_INCH;
  int paginas = 1;
  std::vector<std::vector<std::vector<uint16_t>>> amostras;  // raw samples, as for PNG
};

inline void GravarTiff(const std::filesystem::path& caminho, const Pixels& p,
                       const OpcoesTiff& o = {}) {
  TIFF* tif = TIFFOpen(caminho.c_str(), "w");
  const uint32_t h = uint32_t(p.size());
  const uint32_t w = uint32_t(p[0].size());
  const bool cmyk = o.fotometria == PHOTOMETRIC_SEPARATED;
  const int canais = o.fotometria == PHOTOMETRIC_RGB ? 3 : cmyk ? 4 : 1;
  const int n = canais + (o.alfa ? 1 : 0);
  for (int pagina = 0; pagina < o.paginas; ++pagina) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, o.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(n));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, o.fotometria);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, o.compressao);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 o.planosSeparados ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (o.alfa) {
      const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (o.temResolucao) {
      TIFFSetField(tif, TIFFTAG_XRESOLUTION, o.resolucao);
      TIFFSetField(tif, TIFFTAG_YRESOLUTION, o.resolucao);
    }
    if (o.unidade) {
      TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, o.unidade);
    }
    std::vector<uint16_t> mapa[3];
    if (o.fotometria == PHOTOMETRIC_PALETTE) {
      // Entry k is colour k of the art's characters, in a 16-bit map.
      for (auto& m : mapa) {
        m.assign(size_t(1) << o.bits, 0);
      }
    }
    if (o.paginas > 1) {
      TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(pagina), uint16_t(o.paginas));
    }
    // The samples of every pixel, interleaved, at 8 or 16 bits (below 8, one value per byte
    // first, packed below).
    std::vector<uint32_t> paleta;
    std::vector<std::vector<uint32_t>> amostras(h, std::vector<uint32_t>(size_t(w) * n));
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t c = p[y][x];
        uint32_t* a = amostras[y].data() + size_t(x) * n;
        const uint32_t maximo = (1u << o.bits) - 1;
        if (!o.amostras.empty()) {
          for (size_t k = 0; k < o.amostras[y][x].size(); ++k) {
            a[k] = o.amostras[y][x][k];
          }
        } else if (o.fotometria == PHOTOMETRIC_PALETTE) {
          auto it = std::find(paleta.begin(), paleta.end(), c);
          if (it == paleta.end()) {
            paleta.push_back(c);
            it = paleta.end() - 1;
          }
          a[0] = uint32_t(it - paleta.begin());
          mapa[0][a[0]] = uint16_t(Vermelho(c) * 257);
          mapa[1][a[0]] = uint16_t(Verde(c) * 257);
          mapa[2][a[0]] = uint16_t(Azul(c) * 257);
        } else if (cmyk) {
          a[0] = 255 - Vermelho(c);
          a[1] = 255 - Verde(c);
          a[2] = 255 - Azul(c);
          a[3] = 0;
        } else if (canais == 3) {
          a[0] = NaProfundidade(Vermelho(c), o.bits);
          a[1] = NaProfundidade(Verde(c), o.bits);
          a[2] = NaProfundidade(Azul(c), o.bits);
        } else {
          const uint32_t v = NaProfundidade(Verde(c), o.bits);
          a[0] = o.fotometria == PHOTOMETRIC_MINISWHITE ? maximo - v : v;
        }
        if (o.alfa) {
          if (c == kTransparente) {
            for (int k = 0; k < canais; ++k) {
              a[k] = 0;
            }
          }
          a[canais] = c == kTransparente ? 0 : maximo;
        }
      }
    }
    if (o.fotometria == PHOTOMETRIC_PALETTE) {
      TIFFSetField(tif, TIFFTAG_COLORMAP, mapa[0].data(), mapa[1].data(), mapa[2].data());
    }
    // Packs the samples of `x0 .. x0 + largura` of row y, planes `k0 .. k0 + nk`.
    auto empacotar = [&](uint32_t y, uint32_t x0, uint32_t largura, int k0, int nk,
                         std::vector<uint8_t>& saida) {
      const size_t bytes = (size_t(largura) * nk * o.bits + 7) / 8;
      const size_t inicio = saida.size();
      saida.resize(inicio + bytes, 0);
      size_t i = 0;
      for (uint32_t x = x0; x < x0 + largura; ++x) {
        for (int k = k0; k < k0 + nk; ++k, ++i) {
          const uint32_t v = x < w && y < h ? amostras[y][size_t(x) * n + k] : 0;
          if (o.bits == 16) {
            const uint16_t v16 = uint16_t(v);
            std::memcpy(&saida[inicio + 2 * i], &v16, 2);  // native order, as libtiff wants
          } else if (o.bits == 8) {
            saida[inicio + i] = uint8_t(v);
          } else {
            const size_t bit = i * o.bits;
            saida[inicio + bit / 8] |= uint8_t(v << (8 - o.bits - bit % 8));
          }
        }
      }
    };
    if (o.ladrilhos) {
      TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
      TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
      for (uint32_t ty = 0; ty < h; ty += 16) {
        for (uint32_t tx = 0; tx < w; tx += 16) {
          for (int plano = 0; plano < (o.planosSeparados ? n : 1); ++plano) {
            std::vector<uint8_t> ladrilho;
            for (uint32_t y = ty; y < ty + 16; ++y) {
              empacotar(y, tx, 16, o.planosSeparados ? plano : 0, o.planosSeparados ? 1 : n,
                        ladrilho);
            }
            TIFFWriteTile(tif, ladrilho.data(), tx, ty, 0, uint16_t(plano));
          }
        }
      }
    } else {
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, o.linhasPorFaixa);
      for (int plano = 0; plano < (o.planosSeparados ? n : 1); ++plano) {
        for (uint32_t y = 0; y < h; ++y) {
          std::vector<uint8_t> linha;
          empacotar(y, 0, w, o.planosSeparados ? plano : 0, o.planosSeparados ? 1 : n, linha);
          TIFFWriteScanline(tif, linha.data(), y, uint16_t(plano));
        }
      }
    }
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

struct OpcoesJpeg {
  bool cinza = false;
  bool cmyk = false;
  // JFIF density: unit 0 (aspect ratio), 1 (dpi) or 2 (dpcm); -1 writes no JFIF marker.
  int unidade = 1;
  uint16_t densidade = 300;
  // An EXIF block with XResolution `exif` (0: none) in `unidadeExif` (2 inch, 3 cm).
  uint32_t exif = 0;
  uint16_t unidadeExif = 2;
};

inline void GravarJpeg(const std::filesystem::path& caminho, const Pixels& p,
                       const OpcoesJpeg& o = {}) {
  FILE* f = std::fopen(caminho.c_str(), "wb");
  jpeg_compress_struct c{};
  jpeg_error_mgr erros{};
  c.err = jpeg_std_error(&erros);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(p[0].size());
  c.image_height = JDIMENSION(p.size());
  c.input_components = o.cinza ? 1 : o.cmyk ? 4 : 3;
  c.in_color_space = o.cinza ? JCS_GRAYSCALE : o.cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  c.write_JFIF_header = o.unidade >= 0 && !o.cmyk;
  if (o.unidade >= 0) {
    c.density_unit = uint8_t(o.unidade);
    c.X_density = o.densidade;
    c.Y_density = o.densidade;
  }
  jpeg_start_compress(&c, TRUE);
  if (o.exif) {
    // "Exif\0\0", a little-endian TIFF header, one directory of two entries, the rational.
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
    auto poe16 = [&](uint32_t v) {
      b.push_back(uint8_t(v));
      b.push_back(uint8_t(v >> 8));
    };
    auto poe32 = [&](uint32_t v) {
      poe16(v & 0xFFFF);
      poe16(v >> 16);
    };
    poe16(0x011A);  // XResolution, RATIONAL, 1, at offset 38
    poe16(5);
    poe32(1);
    poe32(38);
    poe16(0x0128);  // ResolutionUnit, SHORT, 1
    poe16(3);
    poe32(1);
    poe32(o.unidadeExif);
    poe32(0);  // no next directory
    poe32(o.exif);
    poe32(1);
    jpeg_write_marker(&c, JPEG_APP0 + 1, b.data(), unsigned(b.size()));
  }
  std::vector<uint8_t> linha(p[0].size() * size_t(c.input_components));
  for (const auto& cores : p) {
    for (size_t x = 0; x < cores.size(); ++x) {
      const uint32_t cor = cores[x];
      if (o.cinza) {
        linha[x] = Verde(cor);
      } else if (o.cmyk) {
        // Adobe's inverted CMYK, as libjpeg writes it.
        linha[4 * x] = Vermelho(cor);
        linha[4 * x + 1] = Verde(cor);
        linha[4 * x + 2] = Azul(cor);
        linha[4 * x + 3] = 255;
      } else {
        linha[3 * x] = Vermelho(cor);
        linha[3 * x + 1] = Verde(cor);
        linha[3 * x + 2] = Azul(cor);
      }
    }
    JSAMPROW r = linha.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

// The pixels libjpeg decodes from a file written by GravarJpeg: the reference a JPEG's figures are
// compared with.
inline Pixels DecodificarJpeg(const std::filesystem::path& caminho) {
  FILE* f = std::fopen(caminho.c_str(), "rb");
  jpeg_decompress_struct d{};
  jpeg_error_mgr erros{};
  d.err = jpeg_std_error(&erros);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  Pixels p;
  std::vector<uint8_t> linha(size_t(d.output_width) * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = linha.data();
    jpeg_read_scanlines(&d, &r, 1);
    std::vector<uint32_t> cores;
    for (size_t x = 0; x < d.output_width; ++x) {
      cores.push_back(uint32_t(linha[3 * x]) | uint32_t(linha[3 * x + 1]) << 8 |
                      uint32_t(linha[3 * x + 2]) << 16);
    }
    p.push_back(cores);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return p;
}

}  // namespace velmo::teste
