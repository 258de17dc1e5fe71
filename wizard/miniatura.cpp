#include "miniatura.h"

#include <QFile>
#include <vector>

#include "bmp.h"
// The engine's picture reader; the plain name would find the picture box of ui/ first.
#include "../engine/imagem.h"

namespace velmo {

namespace {

// The preview's size for a picture of `largura` × `altura`; empty when there is nothing to show.
QSize TamanhoDaPrevia(int largura, int altura, QSize caixa) {
  if (largura <= 0 || altura <= 0 || caixa.isEmpty())
    return {};
  return QSize(largura, altura).scaled(caixa, Qt::KeepAspectRatio).expandedTo({1, 1});
}

// Samples the source row `linha`, `largura` pixels wide, into `destino`, `alvo` pixels wide.
void AmostrarLinha(const LinhaBmp& linha, int largura, QRgb* destino, int alvo) {
  for (int tx = 0; tx < alvo; ++tx) {
    const size_t x = size_t(int64_t(tx) * largura / alvo);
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
// decoder explains what is wrong.
FormatoImagem FormatoDoArquivo(const QString& caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    return FormatoImagem::Bmp;
  const QByteArray inicio = arquivo.read(16);
  return FormatoPelaAssinatura(reinterpret_cast<const uint8_t*>(inicio.constData()),
                               size_t(inicio.size()));
}

}  // namespace

QImage CarregarMiniatura(const QString& caminho, QSize caixa) {
  if (FormatoDoArquivo(caminho) != FormatoImagem::Bmp) {
    // PNG, TIFF and JPEG give their rows top to bottom, all of them.
    MiniaturaPorLinhas previa(caixa);
    PercorrerLinhasImagem(
        QFile::encodeName(caminho).toStdString(),
        [&](const InfoImagem& info) { previa.Inicio(info.Largura, info.Altura); },
        [&](const LinhaBmp& linha) { previa.Linha(linha); });
    return previa.Imagem();
  }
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
      [&](const LinhaBmp& linha) {
        AmostrarLinha(linha, largura, reinterpret_cast<QRgb*>(previa.scanLine(ty++)),
                      previa.width());
      });
  return previa;
}

void MiniaturaPorLinhas::Reiniciar() {
  std::lock_guard trava(trava_);
  previa_ = fonte_ = QImage();
  ampliar_ = false;
  largura_ = altura_ = 0;
  iniciada_.store(false, std::memory_order_release);
  versao_.fetch_add(1, std::memory_order_release);
}

void MiniaturaPorLinhas::Inicio(int32_t largura, int32_t altura) {
  std::lock_guard trava(trava_);
  largura_ = largura;
  altura_ = altura;
  const QSize alvo = TamanhoDaPrevia(largura_, altura_, caixa_);
  previa_ = fonte_ = QImage();
  ampliar_ = !alvo.isEmpty() && alvo.width() >= largura_ && alvo.height() >= altura_;
  if (!alvo.isEmpty()) {
    QImage& destino = ampliar_ ? fonte_ : previa_;
    destino = QImage(ampliar_ ? QSize(largura_, altura_) : alvo, QImage::Format_RGB32);
    destino.fill(Qt::white);
  }
  if (ampliar_)
    previa_ = QImage(alvo, QImage::Format_RGB32);
  iniciada_.store(true, std::memory_order_release);
  versaoDaPrevia_ = ~quint64{0};  // no version yet: the first request enlarges the white picture
  versao_.fetch_add(1, std::memory_order_release);
}

void MiniaturaPorLinhas::Linha(const LinhaBmp& linha) {
  if (ampliar_) {
    std::lock_guard trava(trava_);
    AmostrarLinha(linha, largura_, reinterpret_cast<QRgb*>(fonte_.scanLine(linha.y)), largura_);
    versao_.fetch_add(1, std::memory_order_release);
    return;
  }
  // Preview row ty shows source row ty × altura / h: the first one that shows row y is the
  // smallest ty with ty × altura >= y × h; rounding may show y on two rows.
  const int h = previa_.height();
  if (h == 0)
    return;
  int ty = int((int64_t(linha.y) * h + altura_ - 1) / altura_);
  if (ty >= h || int64_t(ty) * altura_ / h != linha.y)
    return;
  std::lock_guard trava(trava_);
  for (; ty < h && int64_t(ty) * altura_ / h == linha.y; ++ty)
    AmostrarLinha(linha, largura_, reinterpret_cast<QRgb*>(previa_.scanLine(ty)), previa_.width());
  versao_.fetch_add(1, std::memory_order_release);
}

QImage MiniaturaPorLinhas::Imagem() const {
  std::lock_guard trava(trava_);
  const quint64 versao = versao_.load(std::memory_order_acquire);
  if (ampliar_ && versaoDaPrevia_ != versao) {
    // Row ty and column tx of the preview show the picture's row ty × altura / h and column
    // tx × largura / w, as a reduced preview samples them.
    const int w = previa_.width(), h = previa_.height();
    for (int ty = 0; ty < h; ++ty) {
      const auto* origem =
          reinterpret_cast<const QRgb*>(fonte_.constScanLine(int(int64_t(ty) * altura_ / h)));
      auto* destino = reinterpret_cast<QRgb*>(previa_.scanLine(ty));
      for (int tx = 0; tx < w; ++tx)
        destino[tx] = origem[int64_t(tx) * largura_ / w];
    }
    versaoDaPrevia_ = versao;
  }
  return previa_;
}

}  // namespace velmo
