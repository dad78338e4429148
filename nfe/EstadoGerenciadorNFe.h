#pragma once

// What the NF-e manager shows of a note: which of its buttons the note's state allows, and the
// colours of its row.

#include <QColor>
#include <QString>

#include <array>

namespace nfe {

// The state columns of a listed note.
struct TEstadoNotaNFe {
    QString status;
    int cstat = 0;
    QString cancela;
    QString inutilizado;
};

// The ten action buttons ("Emitir" is always enabled).
enum class BotaoNFe {
    Transmitir,
    ConsultaSefaz,
    ImprimirDanfe,
    PreVisualizarDanfe,
    SalvarPdf,
    ExportarXml,
    CancelarNFe,
    InutilizarFaixa,
    ImprimirCancelamento,
    CartaCorrecao,
};
inline constexpr int kBotoesNFe = 10;
using EstadoBotoesNFe = std::array<bool, kBotoesNFe>;

// The two steps of a row change: every button by the voided mark, then the first line of the
// state table that matches. `acaoPendente` is true when the note reached the lines after
// "Em Digitação" (where the pending automatic actions run).
EstadoBotoesNFe BotoesNFe(const TEstadoNotaNFe& n, bool* acaoPendente = nullptr);

struct TCoresNFe {
    QColor fundo;
    QColor texto;
};
TCoresNFe CoresNFe(const TEstadoNotaNFe& n);

} // namespace nfe
