// icone-png: renders the program's SVG icon as a square PNG of a given size, for the desktop's
// icon theme, which wants fixed-size pictures beside the scalable one. The icon has no text, so
// no application object (and no display) is needed for painting it.
// Usage: icone-png ICONE.svg LADO SAIDA.png

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Uso: icone-png ICONE.svg LADO SAIDA.png\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "icone-png: \"%s\" não é um SVG legível.\n", argv[1]);
    return 1;
  }
  bool ok = false;
  const int lado = QString::fromLocal8Bit(argv[2]).toInt(&ok);
  if (!ok || lado < 1 || lado > 4096) {
    std::fprintf(stderr, "icone-png: lado inválido: \"%s\" (de 1 a 4096 pixels).\n", argv[2]);
    return 2;
  }
  QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
  imagem.fill(Qt::transparent);
  QPainter pintor(&imagem);
  svg.render(&pintor);
  pintor.end();
  if (!imagem.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "icone-png: não foi possível gravar \"%s\".\n", argv[3]);
    return 1;
  }
  return 0;
}
