#pragma once

// What the CT-e manager shows of a CT-e by its status: the colours of its row and which of the
// status-bound buttons it allows.

#include <QColor>
#include <QString>

#include <array>

namespace cte {

// The five buttons the status decides ("Emitir", "Consulta Sefaz" and "Exportar XML" are always
// enabled).
enum class BotaoCte { ImprimirDacte, SalvarPdf, CancelarCte, PreVisualizar, Transmitir };
inline constexpr int kBotoesCte = 5;
using EstadoBotoesCte = std::array<bool, kBotoesCte>;
EstadoBotoesCte BotoesCte(const QString& status);

struct TCoresCte {
    QColor fundo;
    QColor texto;
};
TCoresCte CoresCte(const QString& status);

} // namespace cte
