/*
 * Loads a return's credit voucher and the station's printer settings, composes the text and sends
 * it raw to the printer. ReimprimeCreditoPdv goes through the whole path from a sale line;
 * ImprimeCreditoPdv starts from a voucher already loaded. TextoCreditoPdv only builds a string, so
 * the layout can be changed apart from the printing.
 */
#include "sales/ComprovanteDevolucao.h"

#include "platform/print/RawPrinter.h"
#include "sales/EstoqueDevolucao.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

using namespace tulvar;

namespace tulvar::sales {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kColunas = 48;
} // namespace

std::optional<TCreditoPdv> LeCreditoPdv(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(S("SELECT codigo, numero_venda, valor_credito, estornado, utilizado FROM "
                                  "credito_pdv WHERE codigo = :pCod"),
                                {{S("pCod"), codigo}});
    // A missing row gives nullopt; in a row that exists, a null flag counts as false.
    if (r.isEmpty())
        return std::nullopt;
    TCreditoPdv v;
    v.codigo = r.integerOr(0, S("codigo"), 0);
    v.numero_venda = r.integerOr(0, S("numero_venda"), 0);
    v.valor_credito = r.decimalOr(0, S("valor_credito"));
    v.estornado = r.flag(0, S("estornado")).value_or(false);
    v.utilizado = r.flag(0, S("utilizado")).value_or(false);
    return v;
}

TImpressaoCreditoPdv LeImpressaoCreditoPdv(db::Connection& c, int estacao) {
    TImpressaoCreditoPdv p;
    const db::Result r =
        c.exec(S("SELECT seta_impressora_padrao, outra_impressora, porta, numero_linhas_pular "
                 "FROM parametros_caixa WHERE estacao = :pEst"),
               {{S("pEst"), estacao}});
    // A station without settings gets the defaults: current printer, no font command and no extra
    // lines.
    if (r.isEmpty())
        return p;
    p.setaImpressoraPadrao = r.flag(0, S("seta_impressora_padrao")).value_or(false);
    p.outraImpressora = r.text(0, S("outra_impressora"));
    p.porta = r.text(0, S("porta"));
    p.linhasPular = int(r.integerOr(0, S("numero_linhas_pular"), 0));
    return p;
}

QString TextoCreditoPdv(const TCreditoPdv& v, const TImpressaoCreditoPdv& p, const TConfigSistema& empresa) {
    QString t;
    // Only the first two characters of the port setting choose the font command, so a value such
    // as "02 X" acts as "02". Other prefixes add no command and leave the printer's font as it is.
    const QString fonte = p.porta.left(2);
    if (fonte == u"02")
        t += QStringLiteral("\x1b\x21\x01");
    else if (fonte == u"03")
        t += QStringLiteral("\x1b\x21\x09");
    const QString linha = Replicate(QStringLiteral("-"), kColunas);
    t += linha + kCrLf + kCrLf;
    t += TextoAoCentro(empresa.NomeEmpresa, kColunas) + kCrLf;
    t += TextoAoCentro(empresa.DadosAdicionais.EndEmpresa, kColunas) + kCrLf;
    t += TextoAoCentro(empresa.DadosAdicionais.TelefoneEmpresa, kColunas) + kCrLf;
    t += linha + kCrLf;
    // Each of these fills one printed line of the 48 columns: no line break after it.
    t += TextoAoCentro(S("NUMERO DA VENDA DEVOLVIDA: ") + QString::number(v.numero_venda), kColunas);
    t += linha + kCrLf;
    t += TextoAoCentro(S("CODIGO DO CREDITO GERADO: ") + QString::number(v.codigo), kColunas);
    t += TextoAoCentro(S("VALOR: ") + Valor2(v.valor_credito), kColunas);
    t += linha + kCrLf;
    // Feeds blank lines after the text so that the cut, sent later, falls below it; zero or a
    // negative count adds none.
    for (int i = 0; i < p.linhasPular; ++i)
        t += kCrLf;
    return t;
}

void ImprimeCreditoPdv(const TCreditoPdv& v, const TImpressaoCreditoPdv& p, const TConfigSistema& empresa,
                       const QString& titulo) {
    // The default printer has to be switched before the document is opened, since the job goes to
    // the default one.
    if (p.setaImpressoraPadrao)
        SetaImpressora(p.outraImpressora);
    print::RawPrinter impressora;
    // Opened outside the try: if this throws, there is no document to cut or close.
    impressora.openDoc(titulo);
    try {
        impressora.sendData(TextoCreditoPdv(v, p, empresa));
    } catch (...) {
        // The paper is cut and the job ended whatever happened to the text.
        try {
            // The inner catch swallows a second failure during the cut or the close, so that the
            // caller receives the original error from the rethrow below.
            impressora.sendBytes(QByteArray("\x1b\x6d", 2));
            impressora.closeDoc();
        } catch (...) {
        }
        throw;
    }
    impressora.sendBytes(QByteArray("\x1b\x6d", 2));
    impressora.closeDoc();
}

void ReimprimeCreditoPdv(db::Connection& c, qint64 pk, int estacao, const TConfigSistema& empresa,
                         const QString& titulo) {
    const db::Result l =
        c.exec(S("SELECT codigo_credito_pdv FROM vendas2 WHERE pk = :pPk"), {{S("pPk"), pk}});
    // Empty both when the sale line does not exist and when its voucher column is null; either way
    // the method ends silently.
    const auto codigo = l.isEmpty() ? std::nullopt : l.integer(0, 0);
    if (!codigo)
        return;
    const auto v = LeCreditoPdv(c, *codigo);
    if (!v)
        return;
    // Tested before the spent flag, so a voucher with both flags set shows only the reversal
    // message.
    if (v->estornado) {
        Alerta(S("A Devolução está Estornada!"));
        return;
    }
    if (v->utilizado) {
        Alerta(S("Crédito da Devolução já Utilizado!"));
        return;
    }
    ImprimeCreditoPdv(*v, LeImpressaoCreditoPdv(c, estacao), empresa, titulo);
}

} // namespace tulvar::sales
