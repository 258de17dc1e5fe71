#include "miniatura.h"

#include <QFile>
#include <vector>

#include "bmp.h"
// The engine's picture reader; the plain name would find the picture box of ui/ first.
#include "../engine/imagem.h"

namespace velmo {

namespace {

// The preview's size for a picture of `largura` × `altura` in `caixa`, or empty when there is
// nothing to show.
QSize TamanhoDaPrevia(int largura, int altura, QSize caixa) {
  if (largura <= 0 || altura <= 0 || caixa.isEmpty())
    return {};
  return QSize(largura, altura).scaled(caixa, Qt::KeepAspectRatio).expandedTo({1, 1});
}

void CopiarLinha(QImage& previa, int ty, int largura, const LinhaBmp& linha) {
  auto* destino = reinterpret_cast<QRgb*>(previa.scanLine(ty));
  for (int tx = 0; tx < previa.width(); ++tx) {
    const size_t x = size_t(int64_t(tx) * largura / previa.width());
    if (linha.bgr) {
      const uint8_t* p = linha.bgr + 3 * x;
      destino[tx] = qRgb(p[2], p[1], p[0]);
    } else {
      const uint32_t cor = linha.cores[x];  // 0x00BBGGRR
      destino[tx] = qRgb(int(cor & 0xFF), int((cor >> 8) & 0xFF), int((cor >> 16) & 0xFF));
    }
  }
}

// The format the file's first bytes announce; BMP when they cannot be read, so that the BMP
// decoder explains what is wrong, as before.
FormatoImagem FormatoDoArquivo(const QString& caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    return FormatoImagem::Bmp;
  const QByteArray inicio = arquivo.read(16);
  return FormatoPelaAssinatura(reinterpret_cast<const uint8_t*>(inicio.constData()),
                               size_t(inicio.size()));
}

// PNG, TIFF and JPEG give their rows top to bottom: each preview row takes the source row it
// samples as it goes by.
QImage MiniaturaPorLinhas(const QString& caminho, QSize caixa) {
  QImage previa;
  int largura = 0;
  int altura = 0;
  int y = 0;
  int ty = 0;
  PercorrerLinhasImagem(
      QFile::encodeName(caminho).toStdString(),
      [&](const InfoImagem& info) {
        largura = info.Largura;
        altura = info.Altura;
        const QSize alvo = TamanhoDaPrevia(largura, altura, caixa);
        if (!alvo.isEmpty())
          previa = QImage(alvo, QImage::Format_RGB32);
      },
      [&](const LinhaBmp& linha) {
        while (!previa.isNull() && ty < previa.height() &&
               int64_t(ty) * altura / previa.height() == y)
          CopiarLinha(previa, ty++, largura, linha);
        ++y;
      });
  return previa;
}

}  // namespace

QImage CarregarMiniatura(const QString& caminho, QSize caixa) {
  if (FormatoDoArquivo(caminho) != FormatoImagem::Bmp)
    return MiniaturaPorLinhas(caminho, caixa);
  QImage previa;
  int largura = 0;
  int ty = 0;
  ImagemBmp::LerLinhasEscolhidas(
      QFile::encodeName(caminho).toStdString(),
      [&](const ImagemBmp& imagem) {
        largura = imagem.Largura();
        const int altura = imagem.Altura();
        std::vector<int32_t> linhas;
        const QSize alvo = TamanhoDaPrevia(largura, altura, caixa);
        if (alvo.isEmpty())
          return linhas;
        previa = QImage(alvo, QImage::Format_RGB32);
        for (int y = 0; y < alvo.height(); ++y)
          linhas.push_back(int32_t(int64_t(y) * altura / alvo.height()));
        return linhas;
      },
      [&](const LinhaBmp& linha) { CopiarLinha(previa, ty++, largura, linha); });
  return previa;
}

}  // namespace velmo
