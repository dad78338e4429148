/*
 * Prints the papers that go with an order: the Farmácia Popular voucher, the call tickets and the
 * romaneio to be signed. The voucher comes from a text file; the other two take the sale's items
 * and look their products up in one query. Voucher and tickets are sent raw, while the romaneio
 * chooses its device by the setting `impressora`, with TRomaneio supplying the same lines to each.
 * Two things outlast the printing: the day's call number, which GeraChamada advances in the
 * database, and the deletion of the voucher's file.
 */
#include "printing/ExtrasPedido.h"

#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/print/TextPrinter.h"
#include "printing/ReciboBruto.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

#include <QFile>
#include <QHash>

#include <functional>

namespace tulvar::printing {

namespace {

using C = TCampoLinha;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QString D(int n) {
    return Replicate(QStringLiteral("-"), n);
}

// Two fields steer the printing: `nova_chamada` opens a new call ticket at the item, and
// `retirar_estoque` equal to "S" puts the item on the romaneio.
struct TProduto {
    QString nome, un;
    bool nova_chamada = false;
    QString retirar_estoque;
};

// The registered products of the items, by code as the items carry it.
QHash<QString, TProduto> Produtos(db::Connection& c, const QList<TItemImpresso>& itens) {
    QStringList codigos;
    for (const TItemImpresso& i : itens) {
        bool ok = false;
        // Going through a number drops blanks and leading zeros, so "007" becomes "7" and equals
        // `codigo::text`. Codes that are not numbers are left out, which also keeps the array
        // literal below valid.
        const qint64 cod = i.codigo_produto.trimmed().toLongLong(&ok);
        if (ok)
            codigos << QString::number(cod);
    }
    QHash<QString, TProduto> l;
    if (codigos.isEmpty())
        return l;
    // One query serves all the items, with the codes as a single array parameter such as "{7,12}".
    // A code that is not registered gets no entry, so callers must test the result of constFind.
    const db::Result r =
        c.exec(S("SELECT codigo::text AS codigo, nome, un, nova_chamada, retirar_estoque FROM produtos "
                 "WHERE codigo = ANY(:pCodigos::bigint[])"),
               {{S("pCodigos"), QString(S("{") + codigos.join(QLatin1Char(',')) + S("}"))}});
    for (int i = 0; i < r.rows(); ++i)
        l.insert(r.text(i, S("codigo")),
                 {r.text(i, S("nome")), r.text(i, S("un")), r.flag(i, S("nova_chamada")).value_or(false),
                  r.text(i, S("retirar_estoque")).trimmed()});
    return l;
}

// Has to normalise the code just as Produtos does, or the lookup would miss.
QString Chave(const TItemImpresso& i) {
    return QString::number(i.codigo_produto.trimmed().toLongLong());
}

// The widths 33, 3 and 12 add up to the 48 columns used for the centred texts. Name and unit come
// from the product's record, the quantity from the sale.
QString LinhaItem(const TProduto& p, const TItemImpresso& i) {
    return LinhaCampos({C::L(p.nome, 33), C::L(p.un, 3), C::R(Quantidade(i.qtd), 12, true)});
}

QString DataHora(int largura, int larguraHora, const char* rotulo) {
    // One reading of the clock for both halves, so date and time cannot fall on different sides of
    // midnight.
    const QDateTime agora = Clock::now();
    return TextoAEsquerda(S(rotulo) + Data(agora.date()), largura) +
           TextoADireita(S("Hora: ") + Hora(agora.time()), larguraHora);
}

int Salto(const TContextoImpressao& k) {
    return int(k.Param->integer(S("numero_linhas_pular")).value_or(0));
}

} // namespace

int GeraChamada(db::Connection& c) {
    // At this level the UPDATE takes its snapshot after the wait for the lock, so it sees the
    // number another station has just committed.
    db::Transaction t(c, db::Isolation::ReadCommitted);
    // Held until the transaction ends. Without it two stations could both find no row for the day
    // and both insert number 1.
    c.exec(S("SELECT pg_advisory_xact_lock(hashtext('chamada'))"));
    // An older database may hold several rows for one day: the highest goes on.
    const db::Result r = c.exec(
        S("UPDATE chamada SET numero = coalesce(numero, 0) + 1, data = current_date WHERE ctid = "
          "(SELECT ctid FROM chamada WHERE data = current_date ORDER BY numero DESC NULLS LAST LIMIT 1) "
          "RETURNING numero"));
    int numero = 1;
    // No row for today means the first call of the day, so the count starts again at 1.
    if (r.isEmpty())
        c.exec(S("INSERT INTO chamada (numero, data) VALUES (1, current_date)"));
    else
        numero = int(r.integer(0, 0).value_or(1));
    t.commit();
    return numero;
}

namespace {

void Comprovante(const TContextoImpressao& k, const QString& impressora, bool apaga) {
    const QString arquivo = k.ambiente->arquivoComprovanteFP;
    QFile f(arquivo);
    // An unreadable file is only reported: nothing is thrown, and the caller goes on.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Alerta(S("Não foi possível ler o comprovante da Farmácia Popular (") + arquivo +
               S("): o comprovante não será impresso."));
        return;
    }
    // The Text mode has already turned CR LF into LF, so no carriage return is left on the lines.
    QStringList linhas = fiscal::DeCP1252(f.readAll()).split(u'\n');
    f.close();
    // A closing line break leaves an empty last piece: "a\nb\n" splits into three, of which two
    // are lines.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    ImprimeBruto(impressora, TituloImpressao(k.copia), true, [&](TPapelBruto& p) {
        p.bytes(EscReset());
        p.linha(D(46));
        p.branco();
        for (const QString& l : linhas)
            p.linha(TextoAoCentro(l, 48));
        p.brancos(3);
    });
    // Only a voucher the printer took is gone; a refused one can be printed again.
    if (apaga)
        QFile::remove(arquivo);
}

} // namespace

void ImprimeComprovanteFarmacia(const TContextoImpressao& k) {
    const QString outra = k.Param->text(S("outra_impressora")).trimmed();
    // A name that is not among the registered printers is not passed on. The file is removed after
    // printing.
    Comprovante(k, print::PrinterRegistry::instance().hasPrinter(outra) ? outra : QString(), true);
}

// Leaves the file in place, so the voucher can still be printed by ImprimeComprovanteFarmacia.
void ImprimeFPNaoFiscal(const TContextoImpressao& k) {
    Comprovante(k, QString(), false);
}

void ImprimeChamada(const TContextoImpressao& k) {
    const TVendaImpressa& v = *k.venda;
    const QHash<QString, TProduto> produtos = Produtos(*k.conexao, v.itens);
    const TConfigSistema& e = k.ambiente->empresa;
    // Declared outside the loop because the second copy must show the numbers drawn for the first.
    QList<int> numeros;
    for (int via = 1; via <= 2; ++via) {
        int cabeca = 0;
        ImprimeBruto(
            k.Param->text(S("outra_impressora")), TituloImpressao(k.copia), true, [&](TPapelBruto& p) {
                p.bytes(EscReset());
                for (const TItemImpresso& i : v.itens) {
                    const auto it = produtos.constFind(Chave(i));
                    if (it != produtos.cend() && it->nova_chamada) {
                        // Numbers are drawn in the first copy alone; the second finds them again
                        // by `cabeca`, which restarts at 0. With items A and C flagged and B
                        // between them, copy one might draw 14 and 15, print B under 14, and copy
                        // two repeats both without touching the table.
                        if (via == 1)
                            numeros.append(GeraChamada(*k.conexao));
                        p.linha(D(46));
                        p.linha(TextoAoCentro(e.NomeEmpresa, 48));
                        p.linha(DataHora(28, 28, "Data do Pedido: "));
                        p.linha(LinhaCampos({C::L(QString::number(v.numero), 28, true)}));
                        p.linha(TextoAEsquerda(
                            S("Vendedor: ") + v.codigo_vendedor + S(" - ") + v.nome_vendedor.trimmed(), 48));
                        p.linha(TextoAEsquerda(S("Senha "), 48));
                        p.linha(LinhaCampos({C::L(QString::number(numeros.value(cabeca)), 28, true)}));
                        ++cabeca;
                    }
                    // Items without a registered product print no line.
                    if (it != produtos.cend())
                        p.linha(LinhaItem(*it, i));
                }
                p.branco();
                p.linha(D(46));
                p.branco();
                p.brancos(Salto(k));
            });
    }
}

namespace {

// The romaneio's lines, the same on every device: `linha` sends one, `branco` an empty one,
// `titulo` the bold title line.
struct TRomaneio {
    // A reference, so the context has to outlive this object.
    const TContextoImpressao& k;
    QList<QPair<TProduto, TItemImpresso>> itens;

    // The device comes in as callbacks; `regra1` and `regra2` are the lengths of the opening and
    // closing rules, and `brancosAssinatura` the empty lines left above the signature.
    void Linhas(const std::function<void(const QString&)>& linha, const std::function<void()>& branco,
                const std::function<void(const QString&)>& titulo, int regra1, int regra2,
                int brancosAssinatura) const {
        linha(D(regra1));
        branco();
        linha(TextoAoCentro(k.ambiente->empresa.NomeEmpresa, 48));
        branco();
        titulo(TextoAoCentro(S("ROMANEIO"), 48));
        branco();
        linha(DataHora(20, 28, "Data: "));
        branco();
        linha(TextoAoCentro(S("PRODUTOS........................ UN QTD........."), 48));
        for (const auto& [p, i] : itens) {
            linha(LinhaItem(p, i));
            branco();
        }
        linha(D(regra2));
        for (int n = 0; n < brancosAssinatura; ++n)
            branco();
        linha(TextoAoCentro(D(38), 48));
        linha(TextoAoCentro(k.venda->nome_vendedor, 48));
        linha(Space(5) + S("ASSINATURA"));
    }
};

void FechaPortaAvisando() {
    // A failed close is only reported; the printing around it goes on.
    if (print::FechaPorta() <= 0)
        Alerta(S("Problemas Ao Fechar A Porta De Comunicação !"));
}

} // namespace

void ImprimeRomaneio(const TContextoImpressao& k) {
    // The first two characters choose the way out: 01, 03 and 05 the text printer, 02 the port
    // library, 04 raw bytes. Any other code returns before the products are queried.
    const QString codigo = k.Param->text(S("impressora")).left(2);
    const bool texto =
        codigo == QLatin1String("01") || codigo == QLatin1String("03") || codigo == QLatin1String("05");
    const bool biblioteca = codigo == QLatin1String("02");
    const bool bruto = codigo == QLatin1String("04");
    if (!texto && !biblioteca && !bruto)
        return;
    TRomaneio r{k, {}};
    const QHash<QString, TProduto> produtos = Produtos(*k.conexao, k.venda->itens);
    for (const TItemImpresso& i : k.venda->itens) {
        const auto it = produtos.constFind(Chave(i));
        // Unregistered products and those not marked "S" are left out; if none remains, heading
        // and signature are still printed.
        if (it != produtos.cend() && it->retirar_estoque == QLatin1String("S"))
            r.itens.append({*it, i});
    }
    const int salto = Salto(k);
    const QString outra = k.Param->text(S("outra_impressora"));
    if (texto) {
        ImprimirNaImpressora(outra, [&] {
            print::TextPrinter p;
            p.setTitle(TituloImpressao(k.copia));
            p.setShowDialog(true);
            // If the document does not start, the romaneio is skipped without an error.
            if (!p.beginDoc())
                return;
            auto linha = [&](const QString& l) { p.print(0, l, true); };
            r.Linhas(
                linha, [&] { p.newLine(1); },
                [&](const QString& l) {
                    // Bold covers the title alone, but the condensed size set after it stays for
                    // all the lines that follow.
                    p.font().bold = true;
                    linha(l);
                    p.font().size = print::TextPrinter::FontSize::Condensed;
                    p.font().bold = false;
                },
                48, 48, 3);
            if (salto > 0)
                p.newLine(salto);
            p.endDoc(false);
        });
    } else if (biblioteca) {
        FechaPortaAvisando();
        if (print::IniciaPorta(k.Param->text(S("porta")).trimmed()) <= 0)
            Alerta(S("Problemas Ao Abrir A Porta De Comunicação !"));
        auto linha = [](const QString& l) { print::FormataTX(l + S("\r\n"), 2, 0, 0, 0, 0); };
        try {
            r.Linhas(
                linha, [] { print::FormataTX(S(" \r\n"), 2, 0, 0, 0, 0); }, linha, 46, 48, 0);
        } catch (...) {
            // Closed here so that an error does not leave the port open, and without the warning,
            // as the error itself goes on to the caller.
            print::FechaPorta();
            throw;
        }
        // Starts with a blank, so something is sent even when `salto` is 0; with 2 the text is a
        // blank and two line ends.
        QString fim = S(" ");
        for (int n = 0; n < salto; ++n)
            fim += S("\r\n");
        print::FormataTX(fim, 2, 0, 0, 0, 0);
        FechaPortaAvisando();
    } else {
        ImprimeBruto(outra, TituloImpressao(k.copia), true, [&](TPapelBruto& p) {
            p.bytes(EscReset());
            auto linha = [&](const QString& l) { p.linha(l); };
            r.Linhas(
                linha, [&] { p.branco(); }, linha, 46, 46, 3);
            p.brancos(salto);
        });
    }
}

} // namespace tulvar::printing
