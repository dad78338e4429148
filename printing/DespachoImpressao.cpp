/*
 * Decides what gets printed for a sale and in which order, leaving the printing itself to a
 * service object. A state object loads the station's settings and the sale, fills the context
 * handed to the services, and holds the steps: fiscal extract, receipt copies, label, bank slips.
 * A sale just booked branches by its document kind; a reprint takes a shorter path with one
 * receipt and the label. For a coupon sale the work is split around the booking's commit, and the
 * result false tells the booking that the coupon was not printed.
 */
#include "printing/DespachoImpressao.h"

#include "platform/report/Render.h"
#include "platform/ui/Prompt.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/ReimpressaoVenda.h"
#include "printing/RelatorioVenda.h"
#include "shell/funcoes_mensagens.h"

#include <QHash>
#include <QStringList>

namespace tulvar::printing {

const char* const kFalhaImpressao =
    "Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima "
    "novamente!";
const char* const kSemImpressoraRecibos =
    "Nenhuma impressora de recibos configurada: Configurações › Parâmetros Movimentação › Venda";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kOtica = 2;
constexpr int kFarmacia = 4;

// The sale screen's two questions: Yes, respectively No, as the default button; true unless No.
bool PerguntaPadrao(const QString& texto, ui::PromptButton padrao) {
    const ui::PromptRequest r(ui::PromptIcon::Question, S("Pergunta"), texto,
                              int(ui::PromptButton::Yes) | int(ui::PromptButton::No), padrao);
    return ui::ask(r) != ui::PromptAnswer::No;
}

bool perguntaSim(const QString& texto) {
    return PerguntaPadrao(texto, ui::PromptButton::Yes);
}

bool perguntaNao(const QString& texto) {
    return PerguntaPadrao(texto, ui::PromptButton::No);
}

// Settings come in two forms: text columns holding "S", read here, and boolean columns, read by
// Ligado, where a missing value counts as off.
bool Sim(const TParametros& p, const char* coluna) {
    return p.text(S(coluna)) == QLatin1String("S");
}

bool Ligado(const TParametros& p, const char* coluna) {
    return p.flag(S(coluna)).value_or(false);
}

// The printer codes that have a layout.
// A code the settings editor never offers (a new installation's empty one): no receipt printer
// was chosen at all, which the operator is told after asking for the receipt.
bool SemImpressoraDeRecibos(const QString& codigo) {
    // "00" is in this list though it has no layout: it is a valid choice, for which Recibo prints
    // nothing, so it brings no warning.
    static const QStringList codigos = {S("00"), S("01"), S("02"), S("03"), S("04"), S("05"), S("06")};
    return !codigos.contains(codigo);
}

// The reprint has no layout for "06"; that code prints only from the sale screen.
bool CodigoComLayout(const QString& codigo, TCopiaImpressao copia) {
    static const QStringList tela = {S("01"), S("02"), S("03"), S("04"), S("05"), S("06")};
    return copia == TCopiaImpressao::TelaVenda ? tela.contains(codigo)
                                               : tela.contains(codigo) && codigo != QLatin1String("06");
}

// One printing's state.
struct TDespacho {
    // After Abre the context points at this object's own `Param` and `venda`, so it must not be
    // copied or moved from then on. The first five members are set by position where the object is
    // created.
    TCopiaImpressao copia;
    db::Connection& c;
    const TAmbienteImpressao& amb;
    TServicosImpressao& s;
    pos::TTelaImpressao* tela;
    TParametros Param{S("Param")};
    TVendaImpressa venda{};
    TContextoImpressao k{};
    // Limits the failure alert to one per printing, even if several steps fail.
    bool avisado = false;

    void Avisa() {
        if (!avisado)
            Alerta(QString::fromUtf8(kFalhaImpressao));
        avisado = true;
    }

    // Has to run before any other step, since they all read `Param`, `venda` or the context filled
    // here.
    void Abre(qint64 numero) {
        Param.setSQL(S("SELECT * FROM parametros_venda WHERE estacao = :pEst"), {{S("pEst"), amb.estacao}});
        Param.open(c);
        venda = LeVendaImpressa(c, numero);
        k.copia = copia;
        k.ambiente = &amb;
        k.conexao = &c;
        k.venda = &venda;
        k.tela = tela;
        k.Param = &Param;
        // The product locations are queried only when the setting asks for them; otherwise the
        // layouts get an empty list.
        k.Localizacao_Produtos = Sim(Param, "imprimir_localizacao_produtos")
                                     ? LeLocalizacaoProdutos(c, venda.itens)
                                     : QList<TLocalizacaoProduto>();
        k.cSalto = Salto(int(Param.integer(S("numero_linhas_pular")).value_or(0)));
        k.Descricao_Outros = DescricaoOutros(venda.descricao_outros);
    }

    bool ProdutoFarmaciaPopular() const { return tela && tela->algum_Produto_FP; }

    // The SAT extract and its second copy; true when the second copy is the non-fiscal order.
    bool ExtratoSat() {
        TExtratoSat& x = s.ExtratoSat();
        if (!amb.sat_impressora_padrao.isEmpty())
            x.Impressora = amb.sat_impressora_padrao;
        // The preview setting overrides the chosen printer: its name is cleared again and the
        // extract goes to the screen.
        if (amb.sat_mostrar_preview == QLatin1String("S")) {
            x.Impressora.clear();
            x.MostraPreview = true;
        } else {
            x.MostraPreview = false;
        }
        const QByteArray cfe = venda.xml_transmitido.toUtf8();
        const bool resumo = amb.SAT_IMPRIMIR_RESUMO;
        const bool chamada = Ligado(Param, "imprimir_chamada");
        // Second attempt after a printing error: the same document, shown on screen. An error in
        // that attempt is not caught here and ends in ImprimirVenda.
        auto naTela = [&] {
            x.Impressora.clear();
            x.MostraPreview = true;
        };
        if (resumo) {
            try {
                x.ImprimirExtratoResumido(cfe);
            } catch (const std::exception&) {
                naTela();
                x.ImprimirExtratoResumido(cfe);
            }
        } else {
            try {
                x.ImprimirExtrato(cfe);
                if (chamada)
                    s.ImprimirChamada(k);
            } catch (const std::exception&) {
                naTela();
                x.ImprimirExtrato(cfe);
                if (chamada)
                    s.ImprimirChamada(k);
            }
        }
        bool segundaViaPedido = false;
        if (Ligado(Param, "pergunta_imprimir_segunda_via")) {
            // The second copy may be an order instead of another extract. An optical shop prints
            // its own form at once; elsewhere the result true makes ImprimirVenda go on to the
            // receipt.
            if (Ligado(Param, "segunda_via_pedido")) {
                if (amb.tipoNegocio == kOtica) {
                    // Caught on the spot, so a failed optical copy brings the alert without
                    // stopping the steps that follow.
                    try {
                        s.ImprimirVendaOtica(k, 2);
                    } catch (const std::exception&) {
                        Avisa();
                    }
                } else {
                    segundaViaPedido = true;
                }
            } else if (!x.MostraPreview && Pergunta(S("Deseja imprimir outra via?"))) {
                if (resumo)
                    x.ImprimirExtratoResumido(cfe);
                else
                    x.ImprimirExtrato(cfe);
            }
        }
        if (amb.tipoNegocio == kFarmacia && ProdutoFarmaciaPopular())
            s.ImprimirFPNaoFiscal(k);
        return segundaViaPedido;
    }

    // Whether the operator wants the receipt: asked by the sale kind with the settings' default.
    bool ImprimeAVenda() {
        // The screen's sale kind takes precedence over the stored one. A kind other than "V" or
        // "P" has no setting and prints without a question.
        const QString tipo = tela ? tela->tipo : venda.tipo;
        const char* coluna = nullptr;
        if (tipo == QLatin1String("V"))
            coluna = "pergunta_botao_imprimir_vista";
        else if (tipo == QLatin1String("P"))
            coluna = "pergunta_botao_imprimir_prazo";
        if (!coluna)
            return true;
        const QString q = S("Imprimir A Venda ?");
        return Sim(Param, coluna) ? perguntaSim(q) : perguntaNao(q);
    }

    void Romaneio() {
        QStringList codigos;
        // Passing through a number gives the codes the same form as the query's text, so "0012"
        // finds "12" in the hash below; it also keeps the array valid for bigint.
        for (const TItemImpresso& i : venda.itens)
            codigos << QString::number(i.codigo_produto.toLongLong());
        if (codigos.isEmpty())
            return;
        const db::Result r =
            c.exec(S("SELECT codigo::text, retirar_estoque FROM produtos "
                     "WHERE codigo = ANY(:pCodigos::bigint[])"),
                   {{S("pCodigos"), QString(S("{") + codigos.join(QLatin1Char(',')) + S("}"))}});
        QHash<QString, QString> retirar;
        for (int i = 0; i < r.rows(); ++i)
            retirar.insert(r.text(i, 0), r.text(i, 1));
        // The first product marked for stock withdrawal triggers the question. The return follows
        // either answer, so the operator is asked at most once per sale.
        for (const QString& cod : codigos) {
            if (retirar.value(cod) == QLatin1String("S")) {
                if (Pergunta(S("Deseja imprimir o Romaneio?")))
                    s.ImprimirRomaneio(k);
                return;
            }
        }
    }

    // The receipt in its copies and the extras after it.
    void Recibo() {
        const QString codigo = Param.text(S("impressora")).left(2);
        // Code "00" skips the question as well as the printing.
        const bool imprime = codigo != QLatin1String("00") && ImprimeAVenda();
        int vias = int(Param.integer(S("numero_vias")).value_or(0));
        // Loaded before the early return, so the context has the customer for the label step even
        // when the receipt is declined.
        k.Clientes = LeClienteImpresso(c, venda.codigo_cliente);
        if (!imprime)
            return;
        if (SemImpressoraDeRecibos(codigo)) {
            Alerta(QString::fromUtf8(kSemImpressoraRecibos));
            // Only the receipt copies are dropped; the extras below still run.
            vias = 0;
        }
        const bool pergunta = Ligado(Param, "pergunta_imprimir_segunda_via");
        // With three copies and the question on, the operator is asked after the first and second
        // copy, not after the last. Answering no ends the copies but not the extras. A count of
        // zero or none prints no receipt.
        while (vias > 0) {
            if (CodigoComLayout(codigo, copia))
                s.ImprimirRecibo(codigo, k);
            if (vias > 1 && pergunta && !Pergunta(S("Deseja imprimir outra via?")))
                break;
            --vias;
        }
        if (amb.tipoNegocio == kFarmacia && ProdutoFarmaciaPopular() &&
            venda.valor_farmaciapopular.rounded(2, Rounding::HalfEven) > Decimal())
            s.ImprimirComprovanteFarmacia(k);
        if (Ligado(Param, "imprimir_chamada"))
            s.ImprimirChamada(k);
        Romaneio();
    }

    void Etiqueta() {
        if (Sim(Param, "imprimir_etiqueta") && Pergunta(S("Deseja Imprimir A Etiqueta?")))
            s.ImprimirEtiqueta(k);
    }

    void Boletos() {
        if (venda.boleto == QLatin1String("S") && Pergunta(S("Deseja imprimir o(s) Boleto(s) ?")))
            s.ImprimirBoletos(k);
    }

    // Empties the typed document and tells the screen to do the same, so that it does not pass to
    // the next sale. It must come after the coupon, which may print that document.
    void LimpaCpfCnpj() {
        if (tela) {
            tela->vr_cpf_cnpj.clear();
            tela->limparCpfCnpj = true;
        }
    }

    // A reprint gives one copy without asking and ignores the configured number of copies. Errors
    // are not caught here, so they reach the caller.
    void Manutencao(qint64 numero) {
        Abre(numero);
        const QString codigo = Param.text(S("impressora")).left(2);
        if (CodigoComLayout(codigo, copia)) {
            // Only layouts 01 and 03 get the customer's record here; for the others `Clientes`
            // stays at its defaults.
            if (codigo == QLatin1String("01") || codigo == QLatin1String("03"))
                k.Clientes = LeClienteImpresso(c, venda.codigo_cliente);
            s.ImprimirRecibo(codigo, k);
        }
        if (SemImpressoraDeRecibos(codigo))
            Alerta(QString::fromUtf8(kSemImpressoraRecibos));
        Etiqueta();
    }
};

} // namespace

bool ImprimirVenda(TCopiaImpressao copia, db::Connection& c, const TAmbienteImpressao& ambiente,
                   TServicosImpressao& servicos, qint64 numero, const QString& np,
                   pos::TTelaImpressao* tela) {
    TDespacho d{copia, c, ambiente, servicos, tela};
    // The reprint has no coupon to fail, so it returns true unless an exception leaves the
    // function.
    if (copia == TCopiaImpressao::ManutencaoVendas) {
        d.Manutencao(numero);
        return true;
    }
    if (tela)
        tela->avisosCupom.clear();
    // Until the coupon is printed a failure is the coupon's: the booking must not commit it.
    bool cupomPendente = np == QLatin1String("C");
    // A coupon sale is printed inside the booking's transaction: what may ask waits for the commit.
    const bool dentroDoLancamento = np == QLatin1String("C");
    try {
        d.Abre(numero);
        const TVendaImpressa& v = d.venda;
        // Narrowed once the sale is read: what counts now is the stored kind together with a
        // fiscal printer. Without the printer a later error only raises the alert.
        cupomPendente = v.np == QLatin1String("C") && ambiente.bECF;
        // An explicit kind from the caller wins over the stored one for the extract; the coupon
        // and receipt branches below go by the stored kind.
        const bool sat = (np.isEmpty() ? v.np : np) == QLatin1String("S");
        // A sale of another kind reaches the receipt branch only when the extract's second copy is
        // to be the order.
        const bool satSegundaVia = sat && d.ExtratoSat();
        if (v.np == QLatin1String("C")) {
            if (ambiente.bECF) {
                TCupomFiscal cupom;
                try {
                    cupom = servicos.ImprimirCupomFiscal(d.k);
                } catch (const std::exception&) {
                    return false;
                }
                // Handed over before the outcome is tested, so the reasons for a refusal reach the
                // screen too.
                if (tela)
                    tela->avisosCupom = cupom.mensagens;
                if (!cupom.impresso)
                    return false;
                // Cleared before the update: from here the coupon exists on paper, and an error
                // must no longer be answered with false.
                cupomPendente = false;
                if (cupom.numero) {
                    // Links the booked sale to its coupon. The number can be missing although the
                    // coupon was printed; the column then keeps its value.
                    c.exec(S("UPDATE vendas1 SET documento = :pDoc WHERE numero = :pNum"),
                           {{S("pDoc"), *cupom.numero}, {S("pNum"), numero}});
                    // Keeps the loaded sale, which the context points at, equal to the row just
                    // changed.
                    d.venda.documento = QString::number(*cupom.numero);
                }
            }
        } else if (v.np == QLatin1String("P") || satSegundaVia) {
            d.Recibo();
            d.Etiqueta();
        }
        if (!dentroDoLancamento)
            d.Boletos();
    } catch (const std::exception&) {
        if (cupomPendente)
            return false;
        d.Avisa();
    }
    // Inside the booking this is left to ConcluirImpressaoVenda, along with the bank slips.
    if (!dentroDoLancamento)
        d.LimpaCpfCnpj();
    return true;
}

// Second half for a coupon sale, to be called after the commit: it loads the sale again, offers
// the bank slips and clears the typed document. An error brings the alert but does not prevent the
// clearing.
void ConcluirImpressaoVenda(db::Connection& c, const TAmbienteImpressao& ambiente,
                            TServicosImpressao& servicos, qint64 numero, pos::TTelaImpressao* tela) {
    TDespacho d{TCopiaImpressao::TelaVenda, c, ambiente, servicos, tela};
    try {
        d.Abre(numero);
        d.Boletos();
    } catch (const std::exception&) {
        d.Avisa();
    }
    d.LimpaCpfCnpj();
}

void MostrarPreviewVenda(db::Connection& c, const TAmbienteImpressao& ambiente, qint64 numero, QWidget* pai) {
    // Needed only because the state object holds a reference to a service; no step called here
    // uses it.
    TServicosImpressao nenhum;
    TDespacho d{TCopiaImpressao::ManutencaoVendas, c, ambiente, nenhum, nullptr};
    d.Abre(numero);
    d.k.Clientes = LeClienteImpresso(c, d.venda.codigo_cliente);
    report::Report r =
        RelatorioVenda(d.k, d.venda.tipo == QLatin1String("V") ? TModeloVenda::Vista : TModeloVenda::Prazo);
    report::preview(r, pai);
}

// Prints the optical form on its own, with the customer loaded first. `via` is the copy number, 2
// being the value ExtratoSat passes for a second copy; errors go to the caller.
void ImprimirVendaOtica(TCopiaImpressao copia, db::Connection& c, const TAmbienteImpressao& ambiente,
                        TServicosImpressao& servicos, qint64 numero, pos::TTelaImpressao* tela, int via) {
    TDespacho d{copia, c, ambiente, servicos, tela};
    d.Abre(numero);
    d.k.Clientes = LeClienteImpresso(c, d.venda.codigo_cliente);
    servicos.ImprimirVendaOtica(d.k, via);
}

} // namespace tulvar::printing
