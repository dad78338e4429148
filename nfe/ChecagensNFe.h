#pragma once

// The checks of the NF-e editor's save, callable without a window, and the settings they read.

#include "nfe/RegistroNFe.h"
#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"

#include <QString>

#include <optional>

namespace nfe {

// The station's and store's fiscal settings row as the editor reads it.
struct TParametrosEditorNFe {
    bool encontrado = false;
    QString certificado_numserie;
    std::optional<int> geral_formaemissao;
    QString emitente_cnpj;
    QString emitente_cep;
    QString dados_adicionais;
    std::optional<int> casas_decimais_qtd;
    std::optional<int> casas_decimais;
    std::optional<int> geral_regimecrt;
};
TParametrosEditorNFe CarregaParametrosEditor(tulvar::db::Connection& c, int estacao, int loja);

// Emission forms 3 (DPEC) and 4 (FS-DA) are contingencies: they ask for a justification.
bool FormaContingencia(std::optional<int> forma);
// The status a passing save stores: "DPEC" in form 3, "FS-DA" in form 4, else "Gerada".
QString StatusSalvo(std::optional<int> forma);

// Each answers "ok" or the text of what fails.
QString validaParametros(const TParametrosEditorNFe& p);
// One line per failing test of each line of `nota2`, in the lines' order.
QString validaProdutos(tulvar::db::Connection& c, const tulvar::ui::ResultModel& nota2);
QString validaClientes(tulvar::db::Connection& c, const QVariant& codigo_cliente);

// Where the editor takes the user after a refused save.
enum class TDestinoFalha { Nenhum, Contingencia, Frete, Referenciadas };
struct TFalhaSalvar {
    QString mensagem;
    TDestinoFalha destino = TDestinoFalha::Nenhum;
};
// The checks of the save before the payment, in their order; the first failure, or none.
// `referenciadas`: how many referenced keys the note has.
std::optional<TFalhaSalvar> ConfereNota(tulvar::db::Connection& c, const TCabecalhoNFe& cabecalho,
                                        const TParametrosEditorNFe& p, int referenciadas,
                                        const tulvar::ui::ResultModel& nota2);

// The grid's and the DANFE's decimals for quantities and unit prices.
struct TCasasNFe {
    int qtd = 2;
    QString formatoQtd = QStringLiteral("#,##0.00");
    std::optional<int> qCom; // the DANFE's, when the settings name one
    int valorUn = 3;
    QString formatoValorUn = QStringLiteral("#,###0.000");
    std::optional<int> vUnCom;
};
TCasasNFe CasasNFe(std::optional<int> casas_decimais_qtd, std::optional<int> casas_decimais);

} // namespace nfe
