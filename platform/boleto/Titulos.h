#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tulvar::db {
class Result;
}

// A boleto row as its titles read it, and the one rule that fills a title from it: every writer of
// titles (the sale booking, the boleto list, the remittance, the print of a stored sale's
// boletos) sets the component through ConfiguraCedente and fills its titles through PreencheTitulo.

namespace tulvar::boleto {

// The collection settings and the payer of a boleto row.
struct DadosBoleto {
    QString mensagemLocalPagamento, especie, aceite, carteira, tipoDiasProtesto, mensagem;
    QString instrucao1, instrucao2, instrucao3;
    Decimal valorJurosMora, valorPorcJurosMulta, valorPorcDesconto, valorPorcAbatimento;
    int diasProtesto = 0, diasMulta = 0, diasDesconto = 0, diasAbatimento = 0;
    bool descontoEmReais = false;
    boleto::Sacado sacado;
};

// What each caller gives a title of its own.
struct ValoresTitulo {
    QDate vencimento, emissao;
    Decimal valor;
    QString numeroDocumento;
    int parcela = 1, totalParcelas = 1;
    qint64 nossoNumero = 0;
};

// The title of `v` under the row's settings: rebate, discount and interest as amounts of four
// decimals from their percentages (the discount in reais when the row says so), the fine as its
// percentage, the dates from the due date and the row's days, a protest only from one day on,
// the instruction codes of two digits and the message's lines.
Titulo MontaTitulo(const DadosBoleto& b, const ValoresTitulo& v, const QDateTime& agora);
// The same, added to the component's list.
Titulo& PreencheTitulo(Componente& c, const DadosBoleto& b, const ValoresTitulo& v, const QDateTime& agora);

// The settings and the payer, and the beneficiary, of row `linha` of a result holding the columns
// of `boletos`.
DadosBoleto DadosDaLinha(const db::Result& r, int linha = 0);
Cedente CedenteDaLinha(const db::Result& r, int linha = 0);

// Who sets the component up, and so which of the beneficiary's fields it sets: the boleto list
// sets the modality, the others keep the component's.
enum class MembroCedente { ListaBoletos, Remessa, ImprimirBoleto, Retorno };
void ConfiguraCedente(Componente& c, MembroCedente membro, const Cedente& origem);
// The beneficiary of the return file: the chosen account (a result with the columns of `contas`)
// and the company's name and address.
Cedente CedenteDaConta(const db::Result& conta, const Cedente& empresa);

} // namespace tulvar::boleto
