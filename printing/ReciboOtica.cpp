/*
 * Prints one of the two copies of an optician's sale on a 48-column raw printer. ImprimeVendaOtica
 * reads the items and the customer into a TReciboOtica, asks before copy 2, checks the printer
 * code and passes Blocos to ImprimeDocumentoBruto. Blocos writes the parts in paper order and
 * sends the cuts itself, with the copy number deciding captions, customer document and how much
 * follows the total. The print methods are const, so the struct must be completely filled before
 * the job starts.
 */
#include "printing/ReciboOtica.h"

#include "platform/core/Clock.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/ReciboBruto.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

namespace tulvar::printing {

// Asked before copy 2; a no leaves that copy unprinted.
const char* const kPerguntaSegundaViaOtica = "Deseja Imprimir novamente??";

namespace {

using C = TCampoLinha;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kLargura = 48;

QString D(int n) {
    return Replicate(QStringLiteral("-"), n);
}

// Every line of the sale, returned ones too, in the order they were stored.
QList<TItemImpresso> TodosOsItens(db::Connection& c, qint64 numero) {
    // No condition on returned lines, unlike the context's separate lists of items and returns.
    // The code is cast to text so that it can be read as a string, and ordering by `pk` keeps the
    // stored sequence.
    const db::Result r =
        c.exec(S("SELECT codigo_produto::text AS codigo_produto, nome_produto, valor_un, qtd, "
                 "valor_total FROM vendas2 WHERE numero = :nNumero ORDER BY pk"),
               {{S("nNumero"), numero}});
    QList<TItemImpresso> l;
    for (int i = 0; i < r.rows(); ++i) {
        // Just five fields are filled. Others that the raw layouts use, such as the discount, keep
        // their defaults, so Itens must not rely on them.
        TItemImpresso it;
        it.codigo_produto = r.text(i, S("codigo_produto"));
        it.nome_produto = r.text(i, S("nome_produto"));
        it.valor_un = r.decimalOr(i, S("valor_un"));
        it.qtd = r.decimalOr(i, S("qtd"));
        it.valor_total = r.decimalOr(i, S("valor_total"));
        l.append(it);
    }
    return l;
}

// `entrada` decides whether an installment due today is marked as paid. Without it an invalid date
// is passed in place of today, as for card and cheque lists, where a due date says nothing about a
// down payment.
void Parcelas(TPapelBruto& p, const QList<TParcelaImpressa>& l, bool entrada) {
    const QDate hoje = Clock::today();
    for (int i = 0; i < l.size(); ++i)
        p.linha(LinhaParcela(i + 1, l[i], entrada ? hoje : QDate()));
}

QString LinhaTotal(const Decimal& total) {
    return LinhaCampos({C::T(S("Total ----------------->  ")), C::R(Dinheiro(total), 14, true)});
}

// The headings are written before the list is examined, so the caller must decide whether the
// block applies.
void AReceber(TPapelBruto& p, const QList<TParcelaImpressa>& l) {
    p.linha(TextoAEsquerda(S("Parcelas á receber.:"), kLargura));
    p.linha(TextoAEsquerda(S("Vencimento / Valor"), kLargura));
    Parcelas(p, l, false);
}

struct TReciboOtica {
    // A reference, so the context must outlive the job. ImprimeVendaOtica fills the struct by
    // position, which makes the order of these members part of the contract.
    const TContextoImpressao& k;
    int via;
    QList<TItemImpresso> itens;
    TClienteImpresso cliente; // read here: the SAT path prints copy 2 without the customer
    bool endereco = false;

    void Pagamento(TPapelBruto& p) const {
        const TVendaImpressa& v = *k.venda;
        // Amounts of zero or less are left out, the total included; the change below bypasses this
        // and is printed even at zero. The setting `imprimir_formas_pagto` plays no part in this
        // receipt.
        auto linha = [&](const char* rotulo, const Decimal& valor) {
            if (valor > Decimal())
                p.linha(LinhaPagamento(S(rotulo), valor));
        };
        linha("Total........: ", v.total);
        linha("Desconto.....: ", v.desconto);
        linha("Dinheiro.....: ", v.dinheiro);
        linha("Cheque-Bom...: ", v.cheque_bom);
        linha("Cheque-Pre...: ", v.cheque_pre);
        linha("Cartao.......: ", v.cartao);
        linha("Ticket.......: ", v.ticket);
        linha("Outros.......: ", v.outros);
        p.linha(LinhaPagamento(S("Troco........: "), v.troco));
    }

    void Total(TPapelBruto& p) const {
        const TVendaImpressa& v = *k.venda;
        p.linha(D(kLargura));
        p.linha(LinhaTotal(v.total));
        // Copy 1 stops at the total. What the card operator pays and the card and cheque due dates
        // go on copy 2.
        if (via == 1) {
            p.branco();
            return;
        }
        // Computed once for two separate questions: the operator's total needs a card amount and
        // the sale screen, while the list of card due dates needs a card amount and card type "P".
        // If the context carries no screen data, the operator's total prints as zero.
        const bool cartao = v.cartao > Decimal();
        // Only the sale screen knows what the card operator pays after its discount.
        if (cartao && k.copia == TCopiaImpressao::TelaVenda)
            p.linha(LinhaCampos(
                {C::T(S("Total receber operadora   ")),
                 C::R(Dinheiro(k.tela ? k.tela->Total_receber_cartao_desconto_maquina : Decimal()), 14,
                      true)}));
        p.branco();
        if (cartao && v.tipo_cartao_credito == QLatin1String("P"))
            AReceber(p, v.parcelasCartao);
        if (v.cheque_pre > Decimal())
            AReceber(p, v.cheques);
        p.branco();
    }

    void Itens(TPapelBruto& p) const {
        p.linha(TextoAoCentro(S("Produtos"), kLargura));
        p.linha(D(kLargura));
        // Goes through the struct's own list and not the sale's, so returned goods appear among
        // the others. The amounts take 14 + 3 + 10 + 3 + 14 = 44 of the 48 columns.
        for (const TItemImpresso& i : itens) {
            p.linha(TextoAEsquerda(i.codigo_produto, 13) + S(" - ") +
                    TextoAEsquerda(i.nome_produto.trimmed(), 32));
            p.linha(LinhaCampos({C::R(Dinheiro(i.valor_un), 14, true), C::T(S(" x ")),
                                 C::R(Quantidade(i.qtd), 10, true), C::T(S(" = ")),
                                 C::R(Dinheiro(i.valor_total), 14, true)}));
        }
        p.linha(D(kLargura));
        p.branco();
    }

    // Reuses the customer read before the job began, so the note needs no query of its own. The
    // installments are printed again so that the signed slip states its due dates.
    void Promissoria(TPapelBruto& p) const {
        const TVendaImpressa& v = *k.venda;
        p.branco();
        p.linha(TextoAoCentro(S("Nota promissoria - Emissao: ") + Data(v.emissao), kLargura));
        p.branco();
        for (const QString& l : TextoPromissoria(k.ambiente->empresa))
            p.linha(TextoAEsquerda(l, kLargura));
        p.branco();
        p.linha(LinhaCampos({C::C(S("Vencimentos - ") + QString::number(v.numero), kLargura, true)}));
        p.linha(D(kLargura));
        Parcelas(p, v.parcelas, true);
        p.linha(D(kLargura));
        AssinaturaPromissoria(p, v, cliente.cpf, kLargura, 2);
    }

    void Blocos(TPapelBruto& p) const {
        const TVendaImpressa& v = *k.venda;
        // Copy 2 opens with a cut and three blank lines, which part it from whatever the printer
        // produced before. The reset comes after them, ahead of the first text.
        if (via == 2) {
            p.bytes(EscCorteTotal());
            p.brancos(3);
        }
        p.bytes(EscReset());
        CabecalhoEmpresa(p, k.ambiente->empresa, kLargura, 46, true);
        const bool vista = v.tipo == QLatin1String("V");
        p.linha(TextoAoCentro(S("VENDA A ") + (vista ? S("VISTA") : S("PRAZO")), kLargura));
        p.branco();
        p.linha(TextoAoCentro(S("Sem Valor Fiscal"), kLargura));
        p.branco();
        const QDateTime agora = Clock::now();
        p.linha(TextoAEsquerda(S("Data: ") + Data(agora.date()), 20) +
                TextoADireita(S("Hora: ") + Hora(agora.time()), 28));
        p.branco();
        // An empty document number is shown as "0", so the caption never stands alone.
        const QString documento = v.documento.isEmpty() ? S("0") : v.documento;
        // Copy 1 is captioned as a service order and copy 2 as a document; the number is the same.
        // The fields fill 25 + 23 = 48 columns.
        p.linha(LinhaCampos({C::L((via == 1 ? S("OS Nº: ") : S("Documento: ")) + documento, 25, true),
                             C::L(S("Emissão: ") + Data(v.emissao), 23)}));
        p.linha(TextoAEsquerda(S("Vendedor: ") + v.codigo_vendedor + S(" - ") + v.nome_vendedor.trimmed(),
                               kLargura));
        p.branco();
        p.linha(TextoAEsquerda(S("Cliente: ") + v.codigo_cliente + S(" - ") + v.nome_cliente.trimmed(),
                               kLargura));
        // The value is optional and is dereferenced only once it is known to be set. Copy 2 leaves
        // it out.
        if (via == 1 && v.cpf_cnpj_cliente)
            p.linha(TextoAEsquerda(S("CPF/CNPJ: ") + *v.cpf_cnpj_cliente, kLargura));
        if (endereco) {
            const TClienteImpresso& c = cliente;
            p.linha(TextoAEsquerda(S("Endereço: "), kLargura));
            p.linha(TextoAEsquerda(c.endereco, kLargura));
            p.linha(TextoAEsquerda(S("Bairro/N.: ") + c.bairro + S("/") + c.numero, kLargura));
            p.linha(TextoAEsquerda(S("Cidade/UF: ") + c.nome_cidade + S("/") + c.nome_estado, kLargura));
            p.linha(TextoAEsquerda(S("Cep: ") + c.cep + S(" Telefone: ") + c.telefone, kLargura));
        }
        p.branco();
        if (vista)
            Pagamento(p);
        // Runs for cash sales too; an empty list prints nothing.
        Parcelas(p, v.parcelas, true);
        Total(p);
        Itens(p);
        for (const char* m : {"mensagem1", "mensagem2"}) {
            const QString t = k.Param->text(S(m));
            if (!t.trimmed().isEmpty())
                p.linha(t);
        }
        // Ends the receipt before the note, so the note of an installment sale starts on a new
        // piece of paper. For other sales this is the last thing sent.
        p.bytes(EscCorteTotal());
        if (v.tipo == QLatin1String("P"))
            Promissoria(p);
    }
};

} // namespace

void ImprimeVendaOtica(const TContextoImpressao& k, int via) {
    // Any other copy number returns silently, before the database is touched.
    if (via != 1 && via != 2)
        return;
    TReciboOtica r{k, via, TodosOsItens(*k.conexao, k.venda->numero),
                   LeClienteImpresso(*k.conexao, k.venda->codigo_cliente)};
    // The question comes after the data is loaded but before the printer is opened, so the job is
    // not held open while the user decides.
    if (via == 2 && !Pergunta(S(kPerguntaSegundaViaOtica)))
        return;
    const TParametros& param = *k.Param;
    // The first two characters of the setting carry the printer code; anything but "04" prints
    // nothing and reports no error.
    if (param.text(S("impressora")).left(2) != QLatin1String("04"))
        return;
    // Stays empty when the switch is off or missing, which leaves the default printer as it is.
    const QString troca = param.flag(S("seta_impressora_padrao")).value_or(false)
                              ? param.text(S("outra_impressora"))
                              : QString();
    // Set last, outside the positional initialisation above, and needed before Blocos runs, which
    // prints the address block from it.
    r.endereco = EnderecoNoRecibo(*k.conexao, k.ambiente->estacao);
    // The closing bytes are empty because Blocos has already sent its own cut; a cut here would
    // add a second one.
    ImprimeDocumentoBruto(troca, TituloImpressao(k.copia), QByteArray(), true,
                          [&](TPapelBruto& p) { r.Blocos(p); });
}

} // namespace tulvar::printing
