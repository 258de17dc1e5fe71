// JPEG through libjpeg(-turbo): every row comes out as B, G, R bytes, the measurement's fast path.
//
// libjpeg reports errors through error_exit, which must not return: it longjmps back into
// SemSalto, whose frame and the called lambda's hold no object with a destructor. Warnings
// (corrupt data, a file cut short that libjpeg would pad with grey) are errors here, so a
// damaged file is refused instead of measured.

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "decodificadores.h"
#include "erros.h"

namespace velmo {

namespace {

constexpr FormatoImagem kJpeg = FormatoImagem::Jpeg;

struct ErrosJpeg {
  jpeg_error_mgr pub;  // first: libjpeg sees a pointer to it
  jmp_buf salto;
  char mensagem[JMSG_LENGTH_MAX];
};

void SairJpeg(j_common_ptr cinfo) {
  auto* erros = reinterpret_cast<ErrosJpeg*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, erros->mensagem);
  std::longjmp(erros->salto, 1);
}

void MensagemJpeg(j_common_ptr cinfo, int nivel) {
  if (nivel < 0) {
    SairJpeg(cinfo);
  }
}

template <class F>
bool SemSalto(ErrosJpeg& erros, const F& f) {
  if (setjmp(erros.salto)) {
    return false;
  }
  f();
  return true;
}

struct Descompressor {
  jpeg_decompress_struct cinfo{};
  ~Descompressor() { jpeg_destroy_decompress(&cinfo); }
};

uint32_t Ler16(const uint8_t* p, bool grande) {
  return grande ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
}

uint32_t Ler32(const uint8_t* p, bool grande) {
  return grande ? Ler16(p, true) << 16 | Ler16(p + 2, true)
                : Ler16(p + 2, false) << 16 | Ler16(p, false);
}

// XResolution and ResolutionUnit of the EXIF block's first directory, as pixels per metre; 0
// when either is missing, the unit is "none" or the block is damaged.
int32_t ResolucaoExif(const uint8_t* d, size_t n) {
  if (n < 14 || std::memcmp(d, "Exif\0\0", 6) != 0) {
    return 0;
  }
  const uint8_t* t = d + 6;  // the TIFF structure; its offsets count from here
  const size_t tam = n - 6;
  const bool grande = t[0] == 'M';
  if (!((t[0] == 'I' && t[1] == 'I') || (t[0] == 'M' && t[1] == 'M')) ||
      Ler16(t + 2, grande) != 42) {
    return 0;
  }
  const uint32_t ifd = Ler32(t + 4, grande);
  if (ifd > tam || tam - ifd < 2) {
    return 0;
  }
  const uint32_t entradas = Ler16(t + ifd, grande);
  double resolucao = 0;
  uint32_t unidade = 2;  // inch when the tag is absent
  for (uint32_t i = 0; i < entradas; ++i) {
    const size_t e = size_t(ifd) + 2 + size_t(i) * 12;
    if (e + 12 > tam) {
      return 0;
    }
    const uint32_t marca = Ler16(t + e, grande);
    const uint32_t tipo = Ler16(t + e + 2, grande);
    if (marca == 0x011A && tipo == 5) {  // XResolution, RATIONAL
      const uint32_t onde = Ler32(t + e + 8, grande);
      if (onde > tam || tam - onde < 8) {
        return 0;
      }
      const uint32_t num = Ler32(t + onde, grande);
      const uint32_t den = Ler32(t + onde + 4, grande);
      resolucao = den ? double(num) / double(den) : 0;
    } else if (marca == 0x0128 && tipo == 3) {  // ResolutionUnit, SHORT
      unidade = Ler16(t + e + 8, grande);
    }
  }
  if (unidade != 2 && unidade != 3) {
    return 0;
  }
  return ConverterParaPixelsPorMetro(resolucao, unidade == 3);
}

}  // namespace

void PercorrerLinhasJpeg(const std::string& caminho, const InicioImagem& inicio,
                         const LinhaImagem& linha) {
  ArquivoC arquivo;
  AbrirParaLer(caminho, arquivo);
  ErrosJpeg erros;
  Descompressor d;
  jpeg_decompress_struct& cinfo = d.cinfo;
  cinfo.err = jpeg_std_error(&erros.pub);
  erros.pub.error_exit = SairJpeg;
  erros.pub.emit_message = MensagemJpeg;
  auto falhou = [&]() -> void {
    ImagemInvalida(kJpeg, caminho, MensagemDaBiblioteca("libjpeg", erros.mensagem));
  };
  if (!SemSalto(erros, [&] {
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, arquivo.f);
        jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
      })) {
    falhou();
  }
  ConferirTamanho(kJpeg, caminho, cinfo.image_width, cinfo.image_height);
  if (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_YCbCr &&
      cinfo.jpeg_color_space != JCS_RGB) {
    ImagemNaoSuportada(kJpeg, caminho,
                       cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK
                           ? "cores em CMYK, que a libjpeg não converte para RGB"
                           : "um espaço de cores que a libjpeg não converte para RGB");
  }

  InfoImagem dados;
  dados.Formato = kJpeg;
  dados.Largura = int32_t(cinfo.image_width);
  dados.Altura = int32_t(cinfo.image_height);
  if (cinfo.saw_JFIF_marker && (cinfo.density_unit == 1 || cinfo.density_unit == 2)) {
    dados.PixelsPorMetroX = ConverterParaPixelsPorMetro(cinfo.X_density, cinfo.density_unit == 2);
  } else {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
      if (m->marker == JPEG_APP0 + 1) {
        if (const int32_t ppm = ResolucaoExif(m->data, m->data_length)) {
          dados.PixelsPorMetroX = ppm;
          break;
        }
      }
    }
  }

  cinfo.out_color_space = JCS_EXT_BGR;
  if (!SemSalto(erros, [&] { jpeg_start_decompress(&cinfo); })) {
    falhou();
  }
  inicio(dados);
  std::vector<uint8_t> bgr(size_t(cinfo.output_width) * 3 + 32);
  JSAMPROW p = bgr.data();
  for (int32_t y = 0; y < dados.Altura; ++y) {
    if (!SemSalto(erros, [&] { jpeg_read_scanlines(&cinfo, &p, 1); })) {
      falhou();
    }
    linha(LinhaBmp{y, bgr.data(), nullptr});
  }
  if (!SemSalto(erros, [&] { jpeg_finish_decompress(&cinfo); })) {
    falhou();
  }
}

}  // namespace velmo
