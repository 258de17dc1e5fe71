#pragma once
// The processing page's run on a worker thread: the images of a list measured one after another
// through MedirImagem, each file read once, its preview built from the rows the measurement reads.
// The interface thread runs an event loop meanwhile and only reads the progress (which image,
// how many done, the image bar, the preview) when it repaints. A file that cannot be measured
// stops the worker until the interface thread has shown its warning, so warnings come in list
// order and the display shows that file while its box is open.

#include <QObject>
#include <QSize>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "ProgressoBarra.h"
#include "medicao.h"
#include "miniatura.h"
#include "opcoes.h"

class QThread;

namespace velmo {

class ExecucaoProcessamento : public QObject {
  Q_OBJECT
 public:
  // Why an image of the list was left out.
  struct Aviso {
    enum Tipo { ArquivoInvalido, SemMemoria, FalhaNaMedicao };
    int Indice;
    Tipo Motivo;
    QString Erro;  // the measurement's message, for FalhaNaMedicao
  };
  // One measured image, in list order.
  struct Resultado {
    int Indice;
    TMedicao Medicao;
  };

  // Measures `imagens` with `metodo` (1, 2 or 3) under `opcoes`; the image bar starts from
  // `barra`'s range, the preview fits `caixa` device pixels.
  ExecucaoProcessamento(QStringList imagens, uint8_t metodo, const OpcoesMedicao& opcoes,
                        QProgressBar* barra, QSize caixa);
  // Cancels a run still going and waits for the worker.
  ~ExecucaoProcessamento() override;

  // Runs the whole list and returns when the worker is done or cancelled. Meanwhile `mostrar` is
  // called about 30 times a second and once at the end, and `avisar` once per image left out,
  // in list order, while the worker waits.
  void Executar(const std::function<void()>& mostrar,
                const std::function<void(const Aviso&)>& avisar);
  // Stops the worker at its next row or image; nothing more is measured.
  void Cancelar();
  bool Cancelada() const { return progresso_.Cancelado(); }
  // True while `avisar` runs.
  bool AvisoAberto() const { return avisoAberto_; }

  const QStringList& Imagens() const { return imagens_; }
  // The image in work (-1 before the first), and how many are done.
  int Atual() const { return atual_.load(std::memory_order_acquire); }
  int Concluidas() const { return concluidas_.load(std::memory_order_acquire); }
  ProgressoBarra& Progresso() { return progresso_; }
  const MiniaturaPorLinhas& Previa() const { return previa_; }
  // After Executar: the measured images, in list order.
  std::vector<Resultado>& Resultados() { return resultados_; }

  // The interval between two repaints, in milliseconds.
  static constexpr int kIntervaloMs = 33;

 private:
  void Trabalhar();
  // Worker: hands `aviso` to the interface thread and waits until it was shown; false when the
  // run was cancelled meanwhile.
  bool Pedir(const Aviso& aviso);
  // Interface thread: shows the pending warning and lets the worker go on.
  void AtenderPedido();

  const QStringList imagens_;
  const uint8_t metodo_;
  const OpcoesMedicao opcoes_;
  ProgressoBarra progresso_;
  MiniaturaPorLinhas previa_;
  std::vector<Resultado> resultados_;
  std::atomic<int> atual_{-1};
  std::atomic<int> concluidas_{0};

  std::mutex trava_;
  std::condition_variable respondido_;
  std::optional<Aviso> pedido_;
  std::function<void(const Aviso&)> avisar_;
  bool avisoAberto_ = false;
  QThread* trabalhador_ = nullptr;
};

}  // namespace velmo
