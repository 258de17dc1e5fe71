/*
 * Adds a double-click filter and three actions to the result page's summary box, together with the
 * helpers they use. Both ways of opening an image turn a block number of the summary into a path
 * with ImagemDoBloco, then open VisualizadorMedida with the main window's method and options. The
 * CSV actions rebuild the image list from the main window's analysis lists, let the user pick a
 * file and write the generated text to it. The per-object CSV measures every image file again
 * rather than reusing stored objects.
 */
#include "ResultadoObjetos.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "Centralizador.h"
#include "Resultado.h"
#include "dialogos.h"
#include "erros.h"
#include "lote.h"
#include "numeros.h"
#include "visualizador.h"

namespace velmo {

namespace {

const QString kPrefixoImagem = QStringLiteral("# Imagem: ");

// The options the window's last run measured with: the method page is the only place to change
// them, and leaving it starts a new analysis.
OpcoesMedicao OpcoesDaExecucao() {
  return frmCentralizador->FOpcoes.Medicao;
}

// The measured images of the last run, in list order.
std::vector<TImagemLote> ImagensDoResultado() {
  // Leaf areas come first, then loin eyes, and null entries are skipped. Each item fills only the
  // figures of its own kind, so two areas and one loin eye give three items, with OlhoDeLombo set
  // only on the third.
  std::vector<TImagemLote> itens;
  if (!frmCentralizador) {
    return itens;
  }
  for (const auto& area : frmCentralizador->FAreasFoliares) {
    if (area) {
      TImagemLote item;
      item.Caminho = area->GetArquivo();
      item.Figuras.AreaFoliar = Figuras(*area);
      itens.push_back(std::move(item));
    }
  }
  for (const auto& olho : frmCentralizador->FOlhosDeLombo) {
    if (olho) {
      TImagemLote item;
      item.Caminho = olho->GetArquivo();
      item.Figuras.OlhoDeLombo = Figuras(*olho);
      itens.push_back(std::move(item));
    }
  }
  return itens;
}

// Asks for a file and writes `gerar()` to it; a failure is shown in a box.
template <class Gerar>
void SalvarCsv(QWidget* pai, const QString& titulo, Gerar gerar) {
  const QString destino =
      EscolherArquivoSalvar(pai, titulo, QStringLiteral("Arquivos CSV (*.csv)"));
  // An empty name means the user cancelled the file dialog, so nothing is generated.
  if (destino.isEmpty()) {
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // gerar() runs inside the try, so a failure to build the CSV is reported just like a failure to
  // write it.
  try {
    GravarArquivoAtomico(destino.toStdString(), gerar());
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    // The cursor is restored before the error box, so the box does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    MostrarErro(QString::fromStdString(e.what()), pai);
  }
}

// Double clicks on the summary open the block's image.
class CliqueDuplo : public QObject {
 public:
  // Parented to the box, so it is deleted with it. It is installed on the viewport because a
  // plain-text box receives its mouse events there.
  CliqueDuplo(QPlainTextEdit* caixa, QWidget* pagina)
      : QObject(caixa), caixa_(caixa), pagina_(pagina) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(evento);
      const int linha = caixa_->cursorForPosition(mouse->position().toPoint()).blockNumber();
      const QString imagem = ImagemDoBloco(caixa_->toPlainText(), linha);
      if (!imagem.isEmpty()) {
        VerImagemMedida(imagem, pagina_);
        // Consuming the double click stops the box's word selection. On a line with no image the
        // click falls through and selects the word as usual.
        return true;
      }
    }
    return QObject::eventFilter(objeto, evento);
  }

 private:
  QPlainTextEdit* caixa_;
  QWidget* pagina_;
};

}  // namespace

QString ImagemDoBloco(const QString& texto, int linha) {
  const QStringList linhas = texto.split(u'\n');
  // A line past the end is clamped to the last line, so 99 in a four-line text starts at 3.
  for (int i = std::min(linha, int(linhas.size()) - 1); i >= 0; --i) {
    const QString& l = linhas[i];
    // Tested before the "# " check below, since the image prefix itself begins with "# ".
    if (l.startsWith(kPrefixoImagem)) {
      return l.mid(kPrefixoImagem.size());
    }
    if (l.trimmed().isEmpty() || l.startsWith(QStringLiteral("# "))) {
      return {};
    }
  }
  return {};
}

std::string CsvDoResultado() {
  return CsvDoLote(ImagensDoResultado(), frmCentralizador->FMetodo, FormatoDoUsuario().decimal);
}

std::string CsvPorObjetoDoResultado() {
  std::vector<TObjetosImagem> objetos;
  for (const TImagemLote& item : ImagensDoResultado()) {
    // Images are read from their files again with the run's method and options, in the same order
    // as ImagensDoResultado.
    objetos.push_back(
        MedirObjetosImagem(item.Caminho, frmCentralizador->FMetodo, OpcoesDaExecucao()));
  }
  return CsvDeObjetos(objetos, frmCentralizador->FMetodo, FormatoDoUsuario().decimal);
}

void VerImagemMedida(const QString& arquivo, QWidget* pai) {
  VisualizadorMedida visualizador(arquivo, frmCentralizador->FMetodo, OpcoesDaExecucao(), pai);
  ExecutarDialogo(visualizador);
}

void AdicionarAcoesDoResultado(TfrmResultado& pagina) {
  QPlainTextEdit* caixa = pagina.memResultado;
  auto* verImagem = new QAction(QStringLiteral("&Ver imagem medida"), &pagina);
  verImagem->setObjectName("actVerImagem");
  auto* salvarCsv = new QAction(QStringLiteral("&Salvar CSV..."), &pagina);
  salvarCsv->setObjectName("actSalvarCsv");
  // Only the CSV action is added to the page, so Ctrl+S works while the focus is anywhere inside
  // the page, without the menu open. The other two actions are reached only through the menu.
  salvarCsv->setShortcut(QKeySequence::Save);
  salvarCsv->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  pagina.addAction(salvarCsv);
  auto* salvarObjetos = new QAction(QStringLiteral("Salvar CSV por &objeto..."), &pagina);
  salvarObjetos->setObjectName("actSalvarCsvObjetos");

  // The image is the one of the line the menu was opened on, or else of the text cursor's line.
  QObject::connect(verImagem, &QAction::triggered, &pagina, [caixa, verImagem, &pagina] {
    // The context menu stores the clicked line in the action's data. It is cleared at once, so a
    // later trigger falls back to the text cursor's line.
    const int linha =
        verImagem->data().isValid() ? verImagem->data().toInt() : caixa->textCursor().blockNumber();
    verImagem->setData({});
    const QString imagem = ImagemDoBloco(caixa->toPlainText(), linha);
    if (!imagem.isEmpty()) {
      VerImagemMedida(imagem, &pagina);
    }
  });
  QObject::connect(salvarCsv, &QAction::triggered, &pagina,
                   [&pagina] { SalvarCsv(&pagina, QStringLiteral("Salvar CSV"), CsvDoResultado); });
  QObject::connect(salvarObjetos, &QAction::triggered, &pagina, [&pagina] {
    SalvarCsv(&pagina, QStringLiteral("Salvar CSV por objeto"), CsvPorObjetoDoResultado);
  });

  caixa->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(caixa, &QWidget::customContextMenuRequested, &pagina,
                   [caixa, verImagem, salvarCsv, salvarObjetos](const QPoint& ponto) {
                     const int linha = caixa->cursorForPosition(ponto).blockNumber();
                     // Disabled while the menu is open over a line with no image; it is re-enabled
                     // after the menu closes.
                     verImagem->setEnabled(!ImagemDoBloco(caixa->toPlainText(), linha).isEmpty());
                     // createStandardContextMenu hands the menu to the caller, so it is deleted on
                     // leaving the lambda. The added actions belong to the page and survive it.
                     std::unique_ptr<QMenu> menu(caixa->createStandardContextMenu(ponto));
                     menu->addSeparator();
                     menu->addAction(verImagem);
                     menu->addAction(salvarCsv);
                     menu->addAction(salvarObjetos);
                     verImagem->setData(linha);
                     // exec blocks until the menu closes, and any chosen action fires inside it.
                     // The requested point is in viewport coordinates, hence the viewport's
                     // mapping.
                     menu->exec(caixa->viewport()->mapToGlobal(ponto));
                     // Also cleared here for the case where the menu closes with no choice.
                     verImagem->setData({});
                     verImagem->setEnabled(true);
                   });
  caixa->viewport()->installEventFilter(new CliqueDuplo(caixa, &pagina));
}

}  // namespace velmo
