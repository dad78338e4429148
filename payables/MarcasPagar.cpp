/*
 * Reads installments from `pagar`, works on their settlement marks in memory and stores the marks
 * back. Consulta gives the reads one column list and one order, and ParcelasLidas turns an answer
 * into structures. TotalizaContas, AlternaMarca and EspalhaValor touch only those structures, so a
 * changed mark reaches the table when the caller hands the installment to GravaMarca.
 * LeituraParcelas builds its statement without running it; the caller executes it and passes the
 * answer to ParcelasLidas.
 */
#include "payables/MarcasPagar.h"

#include "platform/core/Format.h"

namespace tulvar::payables {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// ParcelasLidas looks up each of these names and throws when one is missing, so a column dropped
// here breaks every read that returns rows.
const QString kColunas = S("lancamento, codigo_fornecedor, nome_fornecedor, emissao, vencimento, documento, "
                           "valor, historico, abc, codigo_despesa, nome_despesa, tmp_tiporec, tmp_valor, "
                           "tmp_parcial, tmp_venc_parcial, pago");

// `condicao` goes into the statement as it stands, so it must be fixed text with its values bound
// as parameters. The order matters beyond display: EspalhaValor pays in list order, and
// `lancamento` settles ties.
QString Consulta(const QString& condicao) {
    return S("select ") + kColunas + S(" from pagar where ") + condicao +
           S(" order by documento, vencimento, abc, lancamento");
}

QList<TParcelaPagar> Le(db::Connection& c, const QString& condicao, const db::Params& params) {
    return ParcelasLidas(c.exec(Consulta(condicao), params));
}

} // namespace

QList<TParcelaPagar> ParcelasLidas(const db::Result& r) {
    QList<TParcelaPagar> l;
    // An empty answer returns before the column lookup, so it gives an empty list even if it lacks
    // the columns.
    if (r.rows() == 0)
        return l;
    // Each column looked up once, not at every row.
    const auto need = [&r](const char* nome) {
        const int k = r.column(S(nome));
        if (k < 0)
            throw db::Error(S("Campo %1 não encontrado no resultado").arg(S(nome)), QString());
        return k;
    };
    const int lancamento = need("lancamento"), codigo_fornecedor = need("codigo_fornecedor"),
              nome_fornecedor = need("nome_fornecedor"), documento = need("documento"), abc = need("abc"),
              vencimento = need("vencimento"), emissao = need("emissao"), valor = need("valor"),
              historico = need("historico"), codigo_despesa = need("codigo_despesa"),
              nome_despesa = need("nome_despesa"), tmp_tiporec = need("tmp_tiporec"),
              tmp_parcial = need("tmp_parcial"), tmp_valor = need("tmp_valor"),
              tmp_venc_parcial = need("tmp_venc_parcial"), pago = need("pago");
    for (int i = 0; i < r.rows(); ++i) {
        TParcelaPagar p;
        p.lancamento = r.integer(i, lancamento).value_or(0);
        p.codigo_fornecedor = r.integer(i, codigo_fornecedor);
        p.nome_fornecedor = r.text(i, nome_fornecedor);
        p.documento = r.integer(i, documento);
        p.abc = r.text(i, abc);
        p.vencimento = r.date(i, vencimento);
        p.emissao = r.date(i, emissao);
        // A null value or partial amount is read as zero, so the sums need no test; `tmp_valor`
        // and the dates keep the difference between null and set.
        p.valor = r.decimal(i, valor).value_or(Decimal());
        p.historico = r.text(i, historico);
        p.codigo_despesa = r.integer(i, codigo_despesa);
        p.nome_despesa = r.text(i, nome_despesa);
        p.tmp_tiporec = r.text(i, tmp_tiporec);
        p.tmp_parcial = r.decimal(i, tmp_parcial).value_or(Decimal());
        p.tmp_valor = r.decimal(i, tmp_valor);
        p.tmp_venc_parcial = r.date(i, tmp_venc_parcial);
        p.pago = r.text(i, pago) == u"S";
        l << p;
    }
    return l;
}

QList<TParcelaPagar> LeParcelasFornecedor(db::Connection& c, qint64 fornecedor) {
    return Le(c, S("codigo_fornecedor = :pCod and pago = 'N'"), {{S("pCod"), fornecedor}});
}

QList<TParcelaPagar> LeParcelasDocumento(db::Connection& c, qint64 documento) {
    return Le(c, S("documento = :pCod and pago = 'N'"), {{S("pCod"), documento}});
}

std::optional<TParcelaPagar> LeParcela(db::Connection& c, qint64 lancamento) {
    const QList<TParcelaPagar> l = Le(c, S("lancamento = :pCod"), {{S("pCod"), lancamento}});
    return l.isEmpty() ? std::nullopt : std::optional<TParcelaPagar>(l.first());
}

// The keys travel as one array parameter: 12 and 15 give "{12,15}". An empty list gives "{}",
// which matches no row. The order of the answer is that of Consulta, not that of the list.
db::Read LeituraParcelas(const QList<qint64>& lancamentos) {
    QStringList chaves;
    for (qint64 l : lancamentos)
        chaves << QString::number(l);
    return {Consulta(S("lancamento = any(:pChaves::bigint[])")),
            {{S("pChaves"), QString(S("{") + chaves.join(u',') + S("}"))}}};
}

// For 100 marked "T", 80 marked "P" with 30 paid and 50 unmarked, the total to pay is 50 + 50 =
// 100 and the total paid is 100 + 30 = 130. Any other mark counts as unmarked.
TTotaisContas TotalizaContas(const QList<TParcelaPagar>& parcelas) {
    TTotaisContas t;
    for (const TParcelaPagar& p : parcelas) {
        if (p.marca() == u"T") {
            t.total_pago = t.total_pago + p.valor;
        } else if (p.marca() == u"P") {
            t.total_pagar = t.total_pagar + (p.valor - p.tmp_parcial);
            t.total_pago = t.total_pago + p.tmp_parcial;
        } else {
            t.total_pagar = t.total_pagar + p.valor;
        }
    }
    return t;
}

void AlternaMarca(TParcelaPagar& p) {
    if (p.marca() == u"T" || p.marca() == u"P") {
        p.tmp_tiporec = S(" ");
        p.tmp_parcial = Decimal();
    } else {
        p.tmp_tiporec = S("T");
    }
}

QString ConferePagamentoParcial(const Decimal& parcial, const TParcelaPagar& p) {
    // Both ends are excluded: for a value of 100, 99.99 passes while 0 and 100 are refused, since
    // paying it all is the mark "T".
    if (parcial.sign() <= 0 || !(parcial < p.valor))
        return S("Valor Parcial Inválido !");
    return QString();
}

// With unmarked installments of 100 and 50, an amount of 120 marks the first "T", leaves 20 and
// marks the second "P" with 20. Only the list changes; `alteradas` tells the caller which
// positions to store.
TEspalhamento EspalhaValor(QList<TParcelaPagar>& parcelas, const QString& valorBaixar,
                           const Decimal& totalPagar) {
    TEspalhamento e;
    if (valorBaixar.trimmed().isEmpty()) {
        e.recusa = S("Valor Baixar Não Informado !");
        return e;
    }
    const std::optional<Decimal> lido = parseScreenDecimal(valorBaixar.trimmed());
    // Checked before the loop, so a refusal changes no mark. An amount equal to `totalPagar` is
    // accepted.
    if (!lido || lido->sign() <= 0 || totalPagar < *lido) {
        e.recusa = S("Valor Baixar Inválido !");
        return e;
    }
    Decimal v = *lido;
    for (int i = 0; i < parcelas.size() && v.sign() > 0; ++i) {
        TParcelaPagar& p = parcelas[i];
        if (p.marca() == u"T")
            continue;
        if (p.marca() == u"P") {
            // Only what is still owed is taken from the amount: with value 100, partial 30 and 70
            // left to spread, 30 + 70 reaches 100, so the mark becomes "T" and 70 - (100 - 30)
            // leaves 0.
            if (!(p.tmp_parcial + v < p.valor)) {
                p.tmp_tiporec = S("T");
                v = v - (p.valor - p.tmp_parcial);
            } else {
                p.tmp_parcial = p.tmp_parcial + v;
                v = Decimal();
            }
        } else if (!(v < p.valor)) {
            p.tmp_tiporec = S("T");
            v = v - p.valor;
        } else {
            p.tmp_tiporec = S("P");
            p.tmp_parcial = v;
            v = Decimal();
        }
        // Reached only by installments changed in this pass, since those already "T" were skipped
        // above.
        e.alteradas << i;
    }
    return e;
}

// An absent new due date is bound as a null variant, so it clears a date stored earlier.
void GravaMarca(db::Connection& c, const TParcelaPagar& p) {
    c.exec(S("update pagar set tmp_tiporec = :pMarca, tmp_parcial = :pParcial, tmp_venc_parcial = :pVenc "
             "where lancamento = :pLanc"),
           {{S("pMarca"), p.tmp_tiporec},
            {S("pParcial"), QVariant::fromValue(p.tmp_parcial)},
            {S("pVenc"), p.tmp_venc_parcial ? QVariant(*p.tmp_venc_parcial) : QVariant()},
            {S("pLanc"), p.lancamento}});
}

} // namespace tulvar::payables
