/*
 * Shows the prepared report in a modal preview and sends it to a PDF file or a printer. Both
 * outputs go through DesenharTodas, which draws each page of the report on one painter. GravarPdf
 * draws into a PDF held in memory and hands the finished bytes to GravarArquivoAtomico.
 * ImprimirPaginas draws on a QPrinter, and the preview widget calls it through paintRequested, so
 * the preview shows what printing gives. The Previa constructor must build the controls, then
 * connect them, then render the preview, and only then read its page count.
 */
#include "previa.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string_view>

#include "dialogos.h"
#include "lote.h"

namespace velmo {

namespace {

// 300 dpi keeps lines and the logo sharp at a modest file size.
constexpr int kResolucaoPdf = 300;

// A new page is started only between pages, since starting one before the first would leave a
// blank first sheet. A report of three pages draws page 0, then newPage, page 1, newPage, page 2.
// With zero pages nothing is drawn.
void DesenharTodas(const bandas::Relatorio& relatorio, QPagedPaintDevice& dispositivo,
                   QPainter& painter) {
  for (int i = 0; i < relatorio.Paginas(); ++i) {
    if (i > 0)
      dispositivo.newPage();
    relatorio.Desenhar(painter, i);
  }
}

// The save dialog's path, with ".pdf" added when it has no suffix; empty when cancelled.
QString EscolherPdf(QWidget* pai, const FiltroPdf& filtro) {
  QString caminho = EscolherArquivoSalvar(pai, QStringLiteral("Salvar como"),
                                          filtro.nome + QStringLiteral(" (*.pdf)"));
  // Only a name with no suffix gets ".pdf": "relatorio" becomes "relatorio.pdf", while
  // "relatorio.v2" is kept as typed. A cancelled dialog gives an empty path, which is returned
  // unchanged.
  if (!caminho.isEmpty() && QFileInfo(caminho).suffix().isEmpty())
    caminho += QStringLiteral(".pdf");
  return caminho;
}

}  // namespace

// The document is drawn in memory and then replaces the file whole: a save that fails half way
// (a full disk, a quota) leaves the file that was there as it was, and no half of a PDF.
void GravarPdf(const bandas::Relatorio& relatorio, const QString& caminho,
               const FiltroPdf& filtro) {
  // Both painter failures below throw this same error, so the message always names the file the
  // user chose.
  const auto falha = [&] {
    return std::runtime_error(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(caminho).toStdString());
  };
  QByteArray bytes;
  {
    // The buffer, writer and painter live only inside this block and are gone before the bytes are
    // handed on. A failure inside it throws before anything reaches the disk.
    QBuffer memoria(&bytes);
    memoria.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&memoria);
    // Full A4 with zero margins puts the report's origin at the corner of the sheet.
    // ImprimirPaginas gets the same result with setFullPage.
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The resolution sets the painter's units: at 300 dpi an A4 page is about 2480 × 3508 units
    // wide and high.
    pdf.setResolution(kResolucaoPdf);
    pdf.setTitle(filtro.titulo);
    pdf.setCreator(filtro.criador);
    QPainter painter;
    if (!painter.begin(&pdf))
      throw falha();
    DesenharTodas(relatorio, pdf, painter);
    // end() reports whether the PDF could be finished. When it fails nothing is written, and the
    // old file stays.
    if (!painter.end())
      throw falha();
  }
  // encodeName gives the path in the file system's byte form. The string_view spans exactly the
  // PDF's bytes, with no terminator needed.
  GravarArquivoAtomico(QFile::encodeName(caminho).toStdString(),
                       std::string_view(bytes.constData(), size_t(bytes.size())));
}

void ImprimirPaginas(const bandas::Relatorio& relatorio, QPrinter& printer) {
  // Full page makes the painter's origin the sheet's corner rather than the printable area,
  // matching the PDF's zero margins.
  printer.setFullPage(true);
  // The painter begins on construction and ends when it goes out of scope, which is when the
  // printer finishes the job.
  QPainter painter(&printer);
  DesenharTodas(relatorio, printer, painter);
}

// FRelatorio is only a reference, so the report must outlive the dialog.
Previa::Previa(const bandas::Relatorio& relatorio, FiltroPdf filtro, QWidget* pai)
    : QDialog(pai), FRelatorio(relatorio), FFiltro(std::move(filtro)) {
  setObjectName(QStringLiteral("Previa"));
  setWindowTitle(TituloAplicacao());
  setModal(true);
  resize(900, 700);
  CriarControles();
  LigarEventos();
  // paintRequested is already connected at this point, so this first render draws the report.
  // AtualizarPagina then reads a real page count.
  FVisualizador->updatePreview();
  AtualizarPagina();
}

void Previa::CriarControles() {
  auto* barra = new QToolBar(this);
  barra->setObjectName(QStringLiteral("barraPrevia"));
  // Each action gets its text as both label and tooltip, a standard style icon, and an object name
  // by which it can be found.
  auto acao = [&](const char* nome, const QString& texto, QStyle::StandardPixmap icone) {
    QAction* a = barra->addAction(style()->standardIcon(icone), texto);
    a->setObjectName(QLatin1String(nome));
    a->setToolTip(texto);
    return a;
  };
  FPrimeira = acao("acaoPrimeira", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
  FAnterior = acao("acaoAnterior", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
  FPagina = new QLabel(barra);
  FPagina->setObjectName(QStringLiteral("lblPagina"));
  FPagina->setMinimumWidth(110);
  FPagina->setAlignment(Qt::AlignCenter);
  barra->addWidget(FPagina);
  FProxima = acao("acaoProxima", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
  FUltima = acao("acaoUltima", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
  barra->addSeparator();
  FZoom = new QComboBox(barra);
  FZoom->setObjectName(QStringLiteral("cbxZoom"));
  FZoom->addItem(QStringLiteral("Página inteira"));
  FZoom->addItem(QStringLiteral("Largura da página"));
  for (int z : {50, 75, 100, 150, 200})
    FZoom->addItem(QStringLiteral("%1%").arg(z), z);
  FZoom->setToolTip(QStringLiteral("Zoom"));
  barra->addWidget(FZoom);
  barra->addSeparator();
  FImprimir = acao("acaoImprimir", QStringLiteral("Imprimir"), QStyle::SP_FileDialogDetailedView);
  // The themed printer icon is used when the desktop theme has one; otherwise the style's icon set
  // above stays.
  FImprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), FImprimir->icon()));
  FSalvar = acao("acaoSalvar", QStringLiteral("Salvar"), QStyle::SP_DialogSaveButton);
  barra->addSeparator();
  FFechar = acao("acaoFechar", QStringLiteral("Fechar"), QStyle::SP_DialogCloseButton);
  // The three actions that leave the pages read better with their names beside the icons.
  for (QAction* a : {FImprimir, FSalvar, FFechar})
    if (auto* botao = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
      botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  FVisualizador = new QPrintPreviewWidget(this);
  FVisualizador->setObjectName(QStringLiteral("Visualizador"));
  // The combo box starts on index 0, "Página inteira", and the handler is connected only later, so
  // the matching mode is set here.
  FVisualizador->fitInView();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(barra);
  layout->addWidget(FVisualizador);
}

void Previa::LigarEventos() {
  connect(FVisualizador, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { ImprimirPaginas(FRelatorio, *printer); });
  // previewChanged also fires when scrolling or zooming changes the page, which keeps the label
  // and buttons current.
  connect(FVisualizador, &QPrintPreviewWidget::previewChanged, this, &Previa::AtualizarPagina);
  // Scrolling changes the page too; the buttons follow every change of the preview.
  auto irPara = [this](QAction* acao, auto pagina) {
    connect(acao, &QAction::triggered, this, [this, pagina] {
      FVisualizador->setCurrentPage(pagina());
      AtualizarPagina();
    });
  };
  irPara(FPrimeira, [] { return 1; });
  // AtualizarPagina disables previous at page 1 and next at the last page, so the toolbar never
  // asks for page 0 or for a page past the end.
  irPara(FAnterior, [this] { return FVisualizador->currentPage() - 1; });
  irPara(FProxima, [this] { return FVisualizador->currentPage() + 1; });
  irPara(FUltima, [this] { return FVisualizador->pageCount(); });
  // Index 0 fits the whole page and index 1 fits the width. Any other index uses its item data:
  // index 4 holds 100, giving a factor of 1.0.
  connect(FZoom, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i == 0)
      FVisualizador->fitInView();
    else if (i == 1)
      FVisualizador->fitToWidth();
    else
      FVisualizador->setZoomFactor(FZoom->itemData(i).toInt() / 100.0);
  });
  connect(FImprimir, &QAction::triggered, this, &Previa::Imprimir);
  connect(FSalvar, &QAction::triggered, this, &Previa::Salvar);
  // Closing accepts the dialog, so the caller sees Accepted.
  connect(FFechar, &QAction::triggered, this, &QDialog::accept);
}

// On page 2 of 5, the label reads "Página 2 de 5" and all four buttons are enabled. On a report
// with one page, all four are disabled.
void Previa::AtualizarPagina() {
  const int atual = FVisualizador->currentPage();
  const int total = FVisualizador->pageCount();
  FPagina->setText(QStringLiteral("Página %1 de %2").arg(atual).arg(total));
  FPrimeira->setEnabled(atual > 1);
  FAnterior->setEnabled(atual > 1);
  FProxima->setEnabled(atual < total);
  FUltima->setEnabled(atual < total);
}

// A cancelled dialog does nothing. A failed save shows the error and leaves the preview open.
void Previa::Salvar() {
  const QString caminho = EscolherPdf(this, FFiltro);
  if (caminho.isEmpty())
    return;
  try {
    GravarPdf(FRelatorio, caminho, FFiltro);
  } catch (const std::exception& e) {
    MostrarErro(QString::fromStdString(e.what()), this);
  }
}

void Previa::Imprimir() {
  // The printer starts from the same A4 portrait layout with no margins as the PDF. Anything the
  // print dialog does not accept ends without printing.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPrintDialog dialogo(&printer, this);
  if (ExecutarDialogo(dialogo) != QDialog::Accepted)
    return;
  ImprimirPaginas(FRelatorio, printer);
}

}  // namespace velmo
