/*
 * Measures a list of images on a QThread while the calling thread runs a local event loop, where a
 * timer calls mostrar until the thread's finished signal quits it. The worker stores results and
 * publishes the current index and done count atomically. On a failure it queues AtenderPedido to
 * the interface thread and blocks on respondido_ until pedido_ is cleared or the run is cancelled.
 */
#include "execucao.h"

#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <new>

namespace velmo {

ExecucaoProcessamento::ExecucaoProcessamento(QStringList imagens, uint8_t metodo,
                                             const OpcoesMedicao& opcoes, QProgressBar* barra,
                                             QSize caixa)
    : imagens_(std::move(imagens)),
      metodo_(metodo),
      opcoes_(opcoes),
      progresso_(barra),
      previa_(caixa) {}

ExecucaoProcessamento::~ExecucaoProcessamento() {
  if (trabalhador_) {
    // Cancelling first wakes a worker blocked in Pedir, which would otherwise wait for a reply
    // that no event loop will deliver.
    Cancelar();
    trabalhador_->wait();
    delete trabalhador_;
  }
}

void ExecucaoProcessamento::Cancelar() {
  {
    // The flag is set under trava_ so that the worker cannot test its wait predicate between the
    // set and notify_all and then miss the wake-up.
    std::lock_guard trava(trava_);
    progresso_.Cancelar();
  }
  respondido_.notify_all();
}

void ExecucaoProcessamento::Executar(const std::function<void()>& mostrar,
                                     const std::function<void(const Aviso&)>& avisar) {
  avisar_ = avisar;
  QEventLoop laco;
  QTimer relogio;
  relogio.setInterval(kIntervaloMs);
  connect(&relogio, &QTimer::timeout, &laco, [&mostrar] { mostrar(); });
  trabalhador_ = QThread::create([this] { Trabalhar(); });
  connect(trabalhador_, &QThread::finished, &laco, &QEventLoop::quit);
  relogio.start();
  trabalhador_->start();
  laco.exec();
  // finished is emitted before the thread has fully returned, so it is joined here before
  // deletion.
  trabalhador_->wait();
  delete trabalhador_;
  trabalhador_ = nullptr;
  relogio.stop();
  // A final call shows the finished state after the timer has stopped.
  mostrar();
}

void ExecucaoProcessamento::Trabalhar() {
  for (int i = 0; i < imagens_.size() && !Cancelada(); ++i) {
    previa_.Reiniciar();
    // The preview is cleared before the new index is published, so a repaint never pairs this
    // index with the previous file's picture.
    atual_.store(i, std::memory_order_release);
    std::optional<Aviso> aviso;
    try {
      // The preview takes its rows from the measurement's own read of the file.
      const ObservarLinhas observar(previa_);
      TMedicao medicao =
          MedirImagem(QFile::encodeName(imagens_[i]).toStdString(), metodo_, opcoes_, &progresso_);
      resultados_.push_back({i, std::move(medicao)});
    } catch (const ProgressoBarra::Cancelada&) {
      // A cancel raised inside the measurement ends the run without a warning and without counting
      // this image.
      break;
    } catch (const std::bad_alloc&) {
      aviso = Aviso{i, previa_.Iniciada() ? Aviso::SemMemoria : Aviso::ArquivoInvalido, {}};
    } catch (const std::exception& erro) {
      // A file whose headers do not decode is no picture: the preview would not have loaded it.
      aviso = previa_.Iniciada()
                  ? Aviso{i, Aviso::FalhaNaMedicao, QString::fromStdString(erro.what())}
                  : Aviso{i, Aviso::ArquivoInvalido, {}};
    }
    if (aviso && !Pedir(*aviso))
      break;
    // Counts images measured or skipped with a warning: after image 0 this becomes 1.
    concluidas_.store(i + 1, std::memory_order_release);
  }
}

bool ExecucaoProcessamento::Pedir(const Aviso& aviso) {
  std::unique_lock trava(trava_);
  pedido_ = aviso;
  QMetaObject::invokeMethod(this, &ExecucaoProcessamento::AtenderPedido, Qt::QueuedConnection);
  // The predicate guards against spurious wake-ups and also releases the worker on a cancel.
  respondido_.wait(trava, [this] { return !pedido_ || Cancelada(); });
  // Clearing the request makes a queued AtenderPedido that arrives after a cancel return without
  // showing it.
  pedido_.reset();
  return !Cancelada();
}

void ExecucaoProcessamento::AtenderPedido() {
  std::optional<Aviso> aviso;
  {
    std::lock_guard trava(trava_);
    aviso = pedido_;
  }
  // A request the worker gave up on, after a cancel, is not shown.
  if (!aviso || Cancelada())
    return;
  avisoAberto_ = true;
  avisar_(*aviso);
  avisoAberto_ = false;
  {
    std::lock_guard trava(trava_);
    // Clearing the request under the lock is what satisfies the worker's wait predicate.
    pedido_.reset();
  }
  respondido_.notify_all();
}

}  // namespace velmo
