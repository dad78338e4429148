/*
 * Turns a code typed or scanned on a sale line into a filled line, or several for a kit, and
 * brings the sale's totals up to date. EntraCodigoItem hands the work to TEntrada, whose Executa
 * finds the product, has Preenche and Preco fill the lines in memory, passes them through the
 * expiry question and the final rounding, and writes them with Grava. The stock check comes last
 * because it takes the stored rows by key. What the screen must know afterwards gathers in r_,
 * which the steps also use to pass flags to one another. The remaining functions read the
 * settings, product codes, pictures and kit contents.
 */
#include "pos/ItemVenda.h"

#include "catalogue/PrecosProduto.h"
#include "platform/core/Format.h"
#include "pos/LinhaVenda.h"

#include <QStringList>

namespace tulvar::pos {

const char* const kCodigoNaoEncontrado = "Código Não Encontrado !";
const char* const kSemTabelaPreco = "Nenhuma Tabela de Preço Cadastrada Para esse produto, Favor Verificar";
const char* const kSemPrecoVenda = "Produto sem preço de venda: não é possível calcular a quantidade!";
const char* const kKitVazio = "Nenhum produto vinculado ao kit.";

namespace {

// The message constants hold accented text in UTF-8; QLatin1String, used here for plain column
// names, would garble them.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The columns of a product the line takes; a kit's components give the same names, with the
// kit row's prices, cost and quantity.
const char* const kColunasProduto =
    "p.codigo, p.nome, p.un, p.custo, p.data_vencimento, p.data_inicio_promocao, p.data_fim_promocao, "
    "p.preco_vista, p.preco_prazo, p.preco_promocao, p.codigo_perfil_fiscal, p.codigo_perfil_fiscal_sat, "
    "p.aliquota, p.controlar_grade, p.controlar_lote, p.usa_tabela_preco, p.ncm, p.tipo, p.ml, p.fp, "
    "p.qtd_fracionada, p.preco_farmaciapopular, p.produto_especifico, p.rateio_desconto, p.balanca";

bool Sim(const db::Result& r, int i, const char* col) {
    return r.flag(i, QLatin1String(col)).value_or(false);
}
QString SN(bool b) {
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

// The code and price parts of a scale label, or nothing when the text is not one.
struct TEtiqueta {
    qint64 codigo = 0;
    Decimal valor;
};
std::optional<TEtiqueta> EtiquetaBalanca(const QString& codigo, const TParametrosItem& p) {
    // A station without an identifier recognises no labels, and a text of another length than 13
    // is left to be read as an ordinary code.
    if (!p.identificadorBalanca || codigo.size() != 13)
        return std::nullopt;
    // toLongLong gives 0 for a letter, which would match an identifier of 0; the digit test rules
    // that out.
    if (codigo.left(1).toLongLong() != *p.identificadorBalanca || !codigo.at(0).isDigit())
        return std::nullopt;
    // Positions in the settings count from 1 and mid() from 0. A position of 0 or less is read as
    // the first character.
    auto parte = [&](int posicao, int tamanho) {
        return codigo.mid(std::max(posicao - 1, 0), tamanho).trimmed();
    };
    const auto produto = CodigoProduto(parte(p.posicaoCodigo, p.tamanhoCodigo));
    const auto centavos = CodigoProduto(parte(p.posicaoValor, p.tamanhoValor));
    if (!produto || !centavos)
        return std::nullopt;
    // The amount is in cents. With identifier 2 and the default positions, "2123400015997" gives
    // product 1234 (characters 2 to 5) and 01599 (characters 8 to 12), that is 15.99.
    return TEtiqueta{*produto, Decimal(*centavos, 2)};
}

// One product (or kit component) as the line takes it.
struct TProduto {
    qint64 codigo = 0;
    QString nome, un, aliquota, ncm, tipo, fp;
    Decimal custo, preco_vista, preco_prazo, preco_promocao, qtd, preco_farmaciapopular;
    // The optional fields keep a null apart from a zero or a "no", while the prices and the cost
    // above read null as zero.
    std::optional<Decimal> ml, qtd_fracionada;
    std::optional<QDate> vencimento, inicioPromocao, fimPromocao;
    std::optional<qint64> perfil, perfilSat;
    bool grade = false, lote = false, tabelaPreco = false, especifico = false;
    std::optional<bool> rateio;
};

// Serves both queries, the single product's and the kit's, because they share kColunasProduto and
// both give a column named qtd.
TProduto Produto(const db::Result& r, int i) {
    TProduto p;
    auto texto = [&](const char* c) { return r.text(i, QLatin1String(c)).trimmed(); };
    auto dec = [&](const char* c) { return r.decimal(i, QLatin1String(c)); };
    p.codigo = r.integer(i, QStringLiteral("codigo")).value_or(0);
    p.nome = r.text(i, QStringLiteral("nome"));
    p.un = texto("un");
    p.aliquota = texto("aliquota");
    p.ncm = texto("ncm");
    p.tipo = texto("tipo");
    p.fp = texto("fp");
    p.custo = dec("custo").value_or(Decimal());
    p.preco_vista = dec("preco_vista").value_or(Decimal());
    p.preco_prazo = dec("preco_prazo").value_or(Decimal());
    p.preco_promocao = dec("preco_promocao").value_or(Decimal());
    // The kit query gives the component's quantity here and LeProdutoItem a constant 1; a null
    // counts as 1.
    p.qtd = dec("qtd").value_or(Decimal::fromInt(1));
    p.preco_farmaciapopular = dec("preco_farmaciapopular").value_or(Decimal());
    p.ml = dec("ml");
    p.qtd_fracionada = dec("qtd_fracionada");
    p.vencimento = r.date(i, QStringLiteral("data_vencimento"));
    p.inicioPromocao = r.date(i, QStringLiteral("data_inicio_promocao"));
    p.fimPromocao = r.date(i, QStringLiteral("data_fim_promocao"));
    p.perfil = r.integer(i, QStringLiteral("codigo_perfil_fiscal"));
    p.perfilSat = r.integer(i, QStringLiteral("codigo_perfil_fiscal_sat"));
    p.grade = Sim(r, i, "controlar_grade");
    p.lote = Sim(r, i, "controlar_lote");
    p.tabelaPreco = Sim(r, i, "usa_tabela_preco");
    p.especifico = texto("produto_especifico") == u"S";
    p.rateio = r.flag(i, QStringLiteral("rateio_desconto"));
    return p;
}

db::Result LeComponentesKit(db::Connection& c, qint64 kit) {
    // The kit's prices and cost get names of their own because kColunasProduto already returns the
    // component's. The inner join drops kit rows whose product no longer exists, so a kit made up
    // of such rows counts as empty. The order by pk decides which component takes the line being
    // edited.
    return c.exec(
        QStringLiteral("SELECT ") + QLatin1String(kColunasProduto) +
            QStringLiteral(", k.qtd, k.preco_vista AS preco_vista_kit, k.preco_prazo AS preco_prazo_kit, "
                           "k.custo AS custo_kit FROM produtos_kit k JOIN produtos p ON p.codigo = "
                           "k.codigo_produto_kit WHERE k.codigo_produto = :pCod ORDER BY k.pk"),
        {{QStringLiteral("pCod"), kit}});
}

// The kit row's prices and cost replace the component's own; its quantity is the line's.
TProduto Componente(const db::Result& r, int i) {
    TProduto p = Produto(r, i);
    p.preco_vista = r.decimal(i, QStringLiteral("preco_vista_kit")).value_or(Decimal());
    p.preco_prazo = r.decimal(i, QStringLiteral("preco_prazo_kit")).value_or(Decimal());
    p.custo = r.decimal(i, QStringLiteral("custo_kit")).value_or(Decimal());
    return p;
}

// Works in memory only, so the caller must write the line. The key and the quantity are left
// alone: the row stays in the sale, without a product.
void Limpa(TLinhaVenda& l) {
    l.codigo_produto.reset();
    l.nome_produto.clear();
    l.un.clear();
    l.custo_un.reset();
    l.aliquota.clear();
    l.valor_un = Decimal(0, 2);
    // Whatever the station's mode, an emptied line adds nothing to the sale.
    l.valor_total = Decimal(0, 2);
}

// The unit price by the sale type: the promotion while it is in force, the cash or the credit
// price; nothing for another sale type (the line keeps its price).
std::optional<Decimal> PrecoOrdinario(const TProduto& p, const TParametrosItem& par, const TVendaItem& v) {
    // With 10.00 cash, 12.00 credit and a promotion of 8.00 in force, type "V" gives 8.00; type
    // "P" gives 12.00, or 8.00 when promocaoAPrazo is set.
    const bool promocao = precos::PromocaoEmVigor(p.inicioPromocao, p.fimPromocao, v.hoje);
    if (v.tipo == u"V")
        return promocao ? p.preco_promocao : p.preco_vista;
    if (v.tipo == u"P")
        return par.promocaoAPrazo && promocao ? p.preco_promocao : p.preco_prazo;
    return std::nullopt;
}

// The second form of the line total, by the business type and the rounding mode.
void TotalSegundaForma(TLinhaVenda& l, const TParametrosItem& p, bool especifico, bool balanca,
                       bool farmaciapopular) {
    const Decimal qtd = l.qtd.value_or(Decimal());
    const Decimal vu = l.valor_un.value_or(Decimal());
    const bool truncar = p.ModoArredondar == u"T";
    // With a mode other than "A" or "T" the total that Preenche worked out stays as it is.
    if (p.ModoArredondar != u"A" && !truncar)
        return;
    // A product marked especifico is truncated even in mode "A". For 0.333 at 9.99 the product is
    // 3.32667, which truncation cuts to 3.32.
    auto forma = [&](const Decimal& v) { return truncar || especifico ? Trunca(2, v) : precos::RT(v); };
    // The pharmacy form looks at the mode alone, not at especifico, and multiplies by the tablet
    // count instead of the quantity for a programme sale.
    if (p.tipoNegocio == kTipoFarmacia) {
        auto modo = [&](const Decimal& v) { return truncar ? Trunca(2, v) : precos::RT(v); };
        if (farmaciapopular) {
            l.valor_fp = modo(vu * l.qtd_comprimidos.value_or(Decimal()));
            l.valor_total = l.valor_fp;
        } else {
            l.valor_total = modo(qtd * vu);
        }
        return;
    }
    // On a scale line the quantity was derived from the label's amount; multiplying it back could
    // move the total away from the printed price.
    if (!balanca)
        l.valor_total = forma(qtd * vu);
}

// One object serves one entry. It keeps references to its arguments, so they must outlive it, and
// r_ starts from its defaults just once: a second Executa on the same object would begin with the
// flags of the first.
class TEntrada {
public:
    TEntrada(db::Connection& c, const TTabelasVenda& t, const TParametrosItem& p, const TVendaItem& v,
             const TDialogosItem& d)
        : c_(c), t_(t), p_(p), v_(v), d_(d) {}

    TResultadoItem Executa(qint64 pk, const QString& texto);

private:
    // Para ends the line in hand, but Executa reacts by its source: from Preenche it drops the
    // remaining components too, from Vencimento it goes on to the next one.
    enum class Fim { Segue, Para };
    Fim Preenche(TLinhaVenda& l, const TProduto& p, bool balanca, const TEtiqueta* etiqueta,
                 bool& especifico);
    Fim Preco(TLinhaVenda& l, const TProduto& p);
    Fim Vencimento(const TLinhaVenda& l, const TProduto& p);
    bool Estoque(qint64 pk);
    void Grava(QList<TLinhaVenda>& linhas);

    db::Connection& c_;
    const TTabelasVenda& t_;
    const TParametrosItem& p_;
    const TVendaItem& v_;
    const TDialogosItem& d_;
    TResultadoItem r_;
};

TEntrada::Fim TEntrada::Preco(TLinhaVenda& l, const TProduto& p) {
    // The price comes from the table the operator picks, else from the pharmacy programme, else
    // from the sale type. With AtivarAviso off the dialog can't be shown, so a product with price
    // tables falls through to the other two.
    if (p.tabelaPreco && p_.AtivarAviso) {
        const TTabelaPrecoEscolhida e = d_.tabelaPreco(p.codigo);
        if (e.resultado == TResultadoTabelaPreco::SemTabelas) {
            d_.alerta(u8(kSemTabelaPreco));
            Limpa(l);
            // A key of 0 marks a further kit component that has no row yet, so there is nothing to
            // write or, below, to delete. These changes reach the table at once, ahead of Grava.
            if (l.pk != 0)
                GravaLinhaVenda(c_, t_, l);
            return Fim::Para;
        }
        if (e.resultado == TResultadoTabelaPreco::Recusada) {
            if (l.pk != 0)
                ExcluiLinhaVenda(c_, t_, l.pk);
            r_.linhaExcluida = true;
            return Fim::Para;
        }
        l.valor_un = e.preco.value_or(Decimal());
        l.qtd = e.qtd;
        l.comissao_tabela_preco = e.comissao;
        l.nome_tabela_preco = e.tabela;
        if (p_.mesclarTabelaPreco)
            l.nome_produto = l.nome_produto + QStringLiteral(" ") + e.tabela;
        // An earlier component of the same kit may have set this; left on, Preenche would total
        // this line by tablets instead of by the quantity just chosen.
        r_.farmaciapopular = false;
        return Fim::Segue;
    }
    if (p_.tipoNegocio == kTipoFarmacia) {
        // The tablet count is kept for a pharmacy product outside the programme too, but the
        // totals use it just for programme sales.
        l.qtd_comprimidos = p.qtd_fracionada;
        r_.qtd_fracionada = p.qtd_fracionada;
        r_.farmaciapopular = p.fp == u"S";
        if (r_.farmaciapopular) {
            l.valor_un = p.preco_farmaciapopular;
            l.fp = QStringLiteral("S");
            return Fim::Segue;
        }
    }
    if (const auto preco = PrecoOrdinario(p, p_, v_))
        l.valor_un = *preco;
    return Fim::Segue;
}

TEntrada::Fim TEntrada::Preenche(TLinhaVenda& l, const TProduto& p, bool balanca, const TEtiqueta* etiqueta,
                                 bool& especifico) {
    // The order of the steps below matters: Preco may replace the name, quantity and price set
    // before it, the total needs the final price, and the tax amount needs the total.
    l.codigo_produto = p.codigo;
    l.nome_produto = p.nome;
    l.un = p.un;
    l.qtd = p.qtd;
    especifico = p.especifico;
    l.ml = p.ml;
    l.ncm = p.ncm;
    l.rateio_desconto = p.rateio;
    l.grade = SN(p.grade);
    l.lote = SN(p.lote);
    l.tipo = p.tipo;
    // The fiscal profile: the SAT one on a SAT document.
    const bool sat = v_.np == u"S";
    l.codigo_cfop = sat ? p.perfilSat : p.perfil;
    // Cleared first, so that a product without a profile, or with a profile lacking a field,
    // doesn't keep the tax codes of the product that was on the line before.
    l.cfop.clear();
    l.cst_icms.clear();
    l.cst_pis.clear();
    l.cst_cofins.clear();
    std::optional<Decimal> icmsPerfil;
    if (l.codigo_cfop) {
        TParametros perfil(QStringLiteral("BuscaPerfilFiscal"));
        BuscaDadosPerfilFiscal(c_, perfil, *l.codigo_cfop);
        l.cfop = perfil.text(QStringLiteral("cfop")).trimmed();
        l.cst_icms = perfil.text(QStringLiteral("cst_icms")).trimmed();
        l.cst_pis = perfil.text(QStringLiteral("cst_pis")).trimmed();
        l.cst_cofins = perfil.text(QStringLiteral("cst_cofins")).trimmed();
        icmsPerfil = perfil.decimal(QStringLiteral("icms"));
    }
    // The missing fields are gathered into one message. It is a warning: the line is filled and
    // sold all the same.
    if (sat) {
        QString faltam;
        if (l.un.isEmpty())
            faltam += QStringLiteral(" UN");
        if (l.cfop.isEmpty())
            faltam += QStringLiteral(" CFOP");
        if (!l.codigo_cfop)
            faltam += QStringLiteral(" Perfil Fiscal");
        if (l.ncm.isEmpty())
            faltam += QStringLiteral(" NCM");
        if (!faltam.isEmpty())
            d_.alerta(QStringLiteral("Favor Verifique os Campos") + faltam +
                      QStringLiteral(" Para prosseguir com a emissão do SAT."));
    }
    // On a stop, Preco has already emptied or deleted the stored row where there was one, so
    // nothing more may be filled in.
    if (Preco(l, p) == Fim::Para)
        return Fim::Para;
    const Decimal vu = l.valor_un.value_or(Decimal());
    // The first form of the total: unrounded, or the programme's part.
    if (p_.tipoNegocio == kTipoFarmacia && r_.farmaciapopular) {
        l.valor_fp = precos::RT(vu * l.qtd_comprimidos.value_or(Decimal()));
        l.valor_total = l.valor_fp;
    } else {
        l.valor_total = l.qtd.value_or(Decimal()) * vu;
    }
    // etiqueta is not null here: PRODUTO_BALANCA is set true just where a label was recognised. A
    // label of 15.99 at a unit price of 31.98 stands for a quantity of 0.5.
    if (balanca) {
        // A scale label: the label's amount is the total and the quantity follows from it.
        const auto qtd = precos::QuantidadePorValor(etiqueta->valor, vu);
        // Without a usable price no quantity can be derived. The line is written without a key
        // test because balanca is passed for the first item alone, whose row exists.
        if (!qtd) {
            d_.alerta(u8(kSemPrecoVenda));
            Limpa(l);
            GravaLinhaVenda(c_, t_, l);
            r_.PRODUTO_BALANCA = false;
            r_.CodigoNaoEncontrado = true;
            return Fim::Para;
        }
        l.valor_total = etiqueta->valor;
        l.qtd = *qtd;
    }
    l.custo_un = p.custo;
    if (!p.aliquota.isEmpty())
        l.aliquota = p.aliquota;
    if (!balanca) {
        // Both are zeroed so that the line adds nothing to the sale until that page gives a
        // quantity.
        if (l.grade == u"S" || l.lote == u"S") {
            // The quantity comes from the size/colour or the batch page.
            l.qtd = Decimal();
            l.valor_total = Decimal();
        } else if (l.qtd.value_or(Decimal()).isZero()) {
            l.qtd = Decimal::fromInt(1);
        }
    }
    // A rate already on the line is kept; the profile's fills in where it is null or zero. A total
    // of 15.99 at 18 gives 287.82 / 100 = 2.8782, held to four decimals.
    if (l.icms.value_or(Decimal()).isZero()) {
        l.icms = icmsPerfil;
        l.valor_icms = (l.valor_total.value_or(Decimal()) * icmsPerfil.value_or(Decimal()))
                           .divided(Decimal::fromInt(100), 4, Rounding::HalfEven);
    }
    r_.encontrado = true;
    return Fim::Segue;
}

TEntrada::Fim TEntrada::Vencimento(const TLinhaVenda& l, const TProduto& p) {
    // The question needs the setting and a valid expiry date; a product without one passes
    // unasked.
    if (!p_.controleVencimento || !p.vencimento || !p.vencimento->isValid())
        return Fim::Segue;
    const QDate vence = *p.vencimento;
    std::optional<QString> pergunta;
    // The window includes the thirtieth day: on 1 March a product that expires on 31 March is
    // asked about, one that expires on 1 April is not.
    if (v_.hoje.addDays(30) >= vence && vence > v_.hoje)
        pergunta = QStringLiteral("Faltam ") + QString::number(v_.hoje.daysTo(vence)) +
                   QStringLiteral(" Dias para o vencimento do produto, Deseja prosseguir?");
    else if (v_.hoje > vence)
        pergunta = QStringLiteral("Este produto venceu dia ") + formatDate(vence) +
                   QStringLiteral(", Deseja prosseguir?");
    if (!pergunta)
        return Fim::Segue;
    // A refusal deletes the stored row; a further kit component has none yet and is simply left
    // out of the lines to write.
    if (!d_.pergunta(*pergunta)) {
        if (l.pk != 0)
            ExcluiLinhaVenda(c_, t_, l.pk);
        r_.linhaExcluida = true;
        return Fim::Para;
    }
    r_.Focus_vi = true;
    return Fim::Segue;
}

bool TEntrada::Estoque(qint64 pk) {
    const TResultadoEstoque e = verificaEstoqueEPontoPedido(c_, t_, pk, p_.estoque, d_.estoque);
    // Flags are added to those of earlier lines, so a later component without a stock problem
    // doesn't wipe out the focus an earlier one asked for. The return value speaks for this line
    // alone.
    r_.Focus_vi = r_.Focus_vi || e.Focus_vi;
    r_.Focus_Qtd = r_.Focus_Qtd || e.Focus_Qtd;
    r_.focoGrade = r_.focoGrade || e.focoGrade;
    r_.focoValorUn = r_.focoValorUn || e.focoValorUn;
    return e.Focus_vi || e.Focus_Qtd;
}

TResultadoItem TEntrada::Executa(qint64 pk, const QString& texto) {
    std::optional<TLinhaVenda> atual = LeLinhaVenda(c_, t_, pk);
    // A key with no row leaves the tables untouched and returns the default result.
    if (!atual)
        return r_;
    TLinhaVenda linha = *atual;
    QString codigo = texto.trimmed();
    if (codigo.isEmpty() && !linha.codigo_produto) {
        // An empty line stays empty.
        Limpa(linha);
        TotalSegundaForma(linha, p_, false, false, false);
        GravaLinhaVenda(c_, t_, linha);
        return r_;
    }
    // An empty text on a filled line reads its own product again, so prices and tax data are
    // renewed instead of the line being cleared.
    if (codigo.isEmpty())
        codigo = QString::number(*linha.codigo_produto);

    // A scale label names a scale product; any other code is read whole.
    db::Result produto;
    const auto etiqueta = EtiquetaBalanca(codigo, p_);
    if (etiqueta) {
        produto = LeProdutoItem(c_, etiqueta->codigo);
        // A label's shape is not enough. When the product it names is missing or not sold by
        // weight, the flag stays false and all 13 digits are looked up below as an ordinary code.
        r_.PRODUTO_BALANCA = produto.rows() > 0 && Sim(produto, 0, "balanca");
    }
    if (!r_.PRODUTO_BALANCA) {
        const auto chave = CodigoProduto(codigo);
        // A text that is no valid code gives an empty result, which takes the same "not found"
        // path as an unknown product.
        produto = chave ? LeProdutoItem(c_, *chave) : db::Result();
    }
    if (produto.rows() == 0) {
        Limpa(linha);
        QList<TLinhaVenda> vazia{linha};
        // The emptied line and the new totals are stored before the message is shown, so the table
        // is already consistent while the operator reads it.
        Grava(vazia);
        d_.alerta(u8(kCodigoNaoEncontrado));
        r_.CodigoNaoEncontrado = true;
        return r_;
    }

    // A kit is sold as its components unless kits are controlled as one line.
    QList<TProduto> itens;
    const TProduto lido = Produto(produto, 0);
    // With controlarKits set, the kit stays one line with its own price, like any other product.
    if (lido.tipo == u"K" && !p_.controlarKits) {
        const db::Result k = LeComponentesKit(c_, lido.codigo);
        for (int i = 0; i < k.rows(); ++i)
            itens << Componente(k, i);
        if (itens.isEmpty()) {
            Limpa(linha);
            QList<TLinhaVenda> vazia{linha};
            Grava(vazia);
            d_.alerta(u8(kKitVazio));
            r_.CodigoNaoEncontrado = true;
            return r_;
        }
    } else {
        itens << lido;
    }

    // Every question is asked while the lines are filled in memory; they are then written with
    // the sale's totals in one short transaction, one commit per scan.
    QList<TLinhaVenda> prontas;
    // Tells a stop in Preenche from a loop that ran to its end, since components accepted before
    // the stop are still written.
    bool parou = false;
    for (int i = 0; i < itens.size(); ++i) {
        // The first row fills the current line; each further one a new line.
        TLinhaVenda l = i == 0 ? linha : TLinhaVenda();
        bool especifico = false;
        const bool balanca = r_.PRODUTO_BALANCA && i == 0;
        if (Preenche(l, itens[i], balanca, etiqueta ? &*etiqueta : nullptr, especifico) == Fim::Para) {
            parou = true;
            break;
        }
        // Just this component is left out. If the first one is refused, the edited row is gone and
        // the others still come in as new rows.
        if (Vencimento(l, itens[i]) == Fim::Para)
            continue;
        TotalSegundaForma(l, p_, especifico, balanca, r_.farmaciapopular);
        prontas << l;
    }
    // Runs even with nothing to write: a refusal may have emptied or deleted a row, and the totals
    // must follow that.
    Grava(prontas);
    if (parou || prontas.isEmpty()) {
        // A refused line: the sale is the lines written so far.
        r_.encontrado = r_.encontrado && !prontas.isEmpty() && !parou;
        return r_;
    }
    // More than one line means that rows were added beside the edited one.
    r_.linhasIncluidas = prontas.size() > 1;
    // For a kit this is the code of the kit itself, not of a component.
    if (p_.mostraImagem)
        r_.imagem = lido.codigo;
    bool mudou = false;
    for (const TLinhaVenda& l : prontas)
        mudou = Estoque(l.pk) || mudou;
    // The stock check emptied a line or its quantity: the totals follow.
    if (mudou)
        r_.totais = TotalizaVenda(c_, t_, p_.tipoNegocio, p_.numeroMesa);
    r_.iniciaTempo = p_.incluirAutomaticamente;
    return r_;
}

void TEntrada::Grava(QList<TLinhaVenda>& linhas) {
    db::Transaction tr(c_, db::Isolation::ReadCommitted);
    // Taken by reference, not by copy, because Executa goes on to use the pk of these same lines
    // for the stock check.
    for (TLinhaVenda& l : linhas)
        GravaLinhaVenda(c_, t_, l);
    // Totalled inside the transaction, so that the lines and the totals are committed together.
    r_.totais = TotalizaVenda(c_, t_, p_.tipoNegocio, p_.numeroMesa);
    tr.commit();
}

} // namespace

TParametrosItem ParametrosItem(const TParametros& venda, const TParametros& balanca,
                               const TParametros& produtos, int tipoNegocio, const QString& ModoArredondar,
                               bool AtivarAviso) {
    // Two readers, because some settings are compared as the text "S" and others are read as
    // flags; for both, a missing value means no.
    auto sim = [&](const char* col) { return venda.text(QLatin1String(col)).trimmed() == u"S"; };
    auto flag = [&](const char* col) { return venda.flag(QLatin1String(col)).value_or(false); };
    TParametrosItem p;
    p.identificadorBalanca = balanca.integer(QStringLiteral("identificador_codigo_balanca"));
    p.posicaoCodigo = int(balanca.integer(QStringLiteral("posicao_inicial_codigo")).value_or(2));
    // Despite the column's name this is used as a length, like posicao_final_valor below: the
    // defaults 2 and 4 take characters 2 to 5, and 8 and 5 take characters 8 to 12.
    p.tamanhoCodigo = int(balanca.integer(QStringLiteral("posicao_final_codigo")).value_or(4));
    p.posicaoValor = int(balanca.integer(QStringLiteral("posicao_inicial_valor")).value_or(8));
    p.tamanhoValor = int(balanca.integer(QStringLiteral("posicao_final_valor")).value_or(5));
    p.controlarKits = flag("CONTROLAR_KITS");
    p.controleVencimento = flag("CONTROLE_VENCIMENTO_SIMPLES");
    p.promocaoAPrazo = sim("promocao_somente_avista");
    p.mesclarTabelaPreco = sim("MESCLAR_TABELAPRECO_NO_PRODUTO");
    p.mostraImagem = sim("MOSTRA_IMAGEM_PRODUTO");
    p.incluirAutomaticamente = sim("INCLUIR_PRODUTO_AUTOMATICAMENTE");
    p.tipoNegocio = tipoNegocio;
    // Trimmed because TotalSegundaForma compares it with "A" and "T" exactly; a padded value would
    // switch the rounding off.
    p.ModoArredondar = ModoArredondar.trimmed();
    p.AtivarAviso = AtivarAviso;
    p.estoque = ParametrosEstoque(venda, produtos, AtivarAviso);
    return p;
}

std::optional<qint64> CodigoProduto(const QString& texto) {
    const QString t = texto.trimmed();
    // The largest qint64, 9223372036854775807, has 19 digits. A longer text is refused here, and a
    // 19-digit one above that value by toLongLong through ok.
    if (t.isEmpty() || t.size() > 19)
        return std::nullopt;
    // toLongLong would take a sign, so "-5" is refused here and a code can't be negative. Leading
    // zeros are accepted: "000123" gives 123.
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

db::Result LeProdutoItem(db::Connection& c, qint64 codigo) {
    return c.exec(QStringLiteral("SELECT ") + QLatin1String(kColunasProduto) +
                      QStringLiteral(", 1 AS qtd FROM produtos p WHERE p.codigo = :pCod"),
                  {{QStringLiteral("pCod"), codigo}});
}

std::optional<QByteArray> ImagemProduto(db::Connection& c, qint64 codigo) {
    const auto r = c.exec(QStringLiteral("SELECT IMAGEM FROM PRODUTOS WHERE CODIGO = :wCOD limit 1"),
                          {{QStringLiteral("wCOD"), codigo}});
    // An unknown product, a null picture and an empty one all give nothing, so the caller has one
    // case to handle.
    if (r.rows() == 0)
        return std::nullopt;
    const auto b = r.bytes(0, 0);
    if (!b || b->isEmpty())
        return std::nullopt;
    return b;
}

std::optional<QString> InformaProdutosKit(db::Connection& c, const QString& tipo, qint64 codigoProduto,
                                          const Decimal& qtdLinha) {
    // Nothing is returned for a product that is no kit; a kit without rows gives the "empty kit"
    // text instead.
    if (tipo.trimmed() != u"K" || codigoProduto <= 0)
        return std::nullopt;
    // Names come from the kit's own rows, without a join, so a component missing from produtos is
    // still listed here although LeComponentesKit leaves it out.
    const auto r =
        c.exec(QStringLiteral("SELECT codigo_produto_kit, nome_produto_kit, qtd FROM produtos_kit WHERE "
                              "codigo_produto = :pCod ORDER BY codigo_produto, pk"),
               {{QStringLiteral("pCod"), codigoProduto}});
    if (r.rows() == 0)
        return u8(kKitVazio);
    QStringList linhas;
    // The quantity shown is for the whole line: 2 of a component in a kit sold 3 times shows 6
    // with two decimals.
    for (int i = 0; i < r.rows(); ++i)
        linhas << r.text(i, 0) + QStringLiteral(" - ") + r.text(i, 1).trimmed() + QStringLiteral(" - ") +
                      formatDecimal(r.decimalOr(i, QStringLiteral("qtd")) * qtdLinha, 2, Rounding::HalfEven);
    return linhas.join(u'\r');
}

TResultadoItem EntraCodigoItem(db::Connection& c, const TTabelasVenda& tabelas, qint64 pk,
                               const QString& texto, const TParametrosItem& p, const TVendaItem& venda,
                               const TDialogosItem& d) {
    return TEntrada(c, tabelas, p, venda, d).Executa(pk, texto);
}

} // namespace tulvar::pos
