/*
 * Parses a semicolon-separated tax table into memory, downloads one state's copy to disk and
 * reloads the `ncm` database table from the parsed rows. The stages are separate calls:
 * BaixaTabelaNCM leaves a file, LeArquivoTabelaIBPT turns a file into a TTabelaIBPT, and
 * CarregaTabelaNCM stores that table. Reading is all or nothing, because one bad row rejects the
 * whole input and a half-read table is not handed on. One size limit bounds the download, the file
 * and the bytes parsed.
 */
#include "nfe/TabelaNCM.h"

#include "platform/net/Https.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <algorithm>

using namespace tulvar;

namespace nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Names and order both matter: LeTabelaIBPT compares this list with the start of the header and
// then reads the fields by position, so c[4] is the national rate because "nacionalfederal" stands
// fifth here.
const QStringList kCabecalho = {S("codigo"),
                                S("ex"),
                                S("tipo"),
                                S("descricao"),
                                S("nacionalfederal"),
                                S("importadosfederal"),
                                S("estadual"),
                                S("municipal"),
                                S("vigenciainicio"),
                                S("vigenciafim"),
                                S("chave"),
                                S("versao"),
                                S("fonte")};

// The text of the file: UTF-8 when it is valid UTF-8, else the IBPT's Windows code page, read as
// Latin-1 (which holds every letter of its descriptions).
QString Texto(const QByteArray& bytes) {
    QByteArray b = bytes;
    // In the Latin-1 fallback the mark would survive as three characters before "codigo" and the
    // header check would fail.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    const QString t = utf8.decode(b);
    // One invalid sequence sends the whole text to Latin-1, so a table does not mix the two
    // encodings.
    if (!utf8.hasError())
        return t;
    return QString::fromLatin1(b);
}

// One line's fields, separated by ";", a field in double quotes holding ";" or doubled quotes.
QStringList Campos(const QString& linha) {
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar ch = linha.at(i);
        if (aspas) {
            // Inside quotes, two quotes stand for one and the second is skipped: `"a ""b"";c"`
            // gives the single field `a "b";c`.
            if (ch == u'"' && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                atual += u'"';
                ++i;
            } else if (ch == u'"') {
                aspas = false;
            } else {
                atual += ch;
            }
        } else if (ch == u'"' && atual.isEmpty()) {
            // A quote opens a quoted field only while the field is still empty; in `12" x` it
            // stays an ordinary character.
            aspas = true;
        } else if (ch == u';') {
            campos << atual;
            atual.clear();
        } else {
            atual += ch;
        }
    }
    // The last field has no separator after it, so it is added here. A line ending in ";"
    // therefore yields a final empty field.
    campos << atual;
    return campos;
}

// A blank rate gives a default Decimal, while text that does not parse gives none, which makes
// LeTabelaIBPT reject the table. The decimal comma is accepted: "4,20" is parsed as "4.20".
std::optional<Decimal> Taxa(const QString& t) {
    const QString v = t.trimmed();
    if (v.isEmpty())
        return Decimal();
    QString s = v;
    s.replace(u',', u'.');
    return Decimal::parse(s);
}

} // namespace

std::optional<TTabelaIBPT> LeTabelaIBPT(const QByteArray& bytes) {
    // Table text holds no zero byte, so finding one marks a binary file and ends the reading
    // before any decoding.
    if (bytes.isEmpty() || bytes.size() > kLimiteTabelaIBPT || bytes.contains('\0'))
        return std::nullopt;
    const QStringList linhas = Texto(bytes).split(u'\n');
    qsizetype i = 0;
    // Lines are split at "\n" alone; trimming drops the "\r" of Windows line ends, which would
    // otherwise stick to the last column name.
    QStringList cabecalho = Campos(linhas.value(0).trimmed());
    for (QString& c : cabecalho)
        c = c.trimmed().toLower();
    // Only the leading columns are compared, so extra columns after "fonte" are accepted here and
    // ignored in the rows.
    if (cabecalho.size() < kCabecalho.size() || cabecalho.mid(0, kCabecalho.size()) != kCabecalho)
        return std::nullopt;
    TTabelaIBPT t;
    for (i = 1; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i).trimmed();
        if (linha.isEmpty())
            continue;
        const QStringList c = Campos(linha);
        if (c.size() < kCabecalho.size())
            return std::nullopt;
        TLinhaIBPT l;
        l.codigo = c[0].trimmed();
        if (l.codigo.isEmpty())
            return std::nullopt;
        // An empty field leaves `ex` unset, which is not the same as zero: "01" becomes 1, a blank
        // stays unset and is stored as null, and "A" rejects the table.
        if (!c[1].trimmed().isEmpty()) {
            bool ok = false;
            l.ex = c[1].trimmed().toInt(&ok);
            if (!ok)
                return std::nullopt;
        }
        l.tipo = c[2].trimmed();
        l.descricao = c[3].trimmed();
        const auto nac = Taxa(c[4]), imp = Taxa(c[5]), est = Taxa(c[6]), mun = Taxa(c[7]);
        if (!nac || !imp || !est || !mun)
            return std::nullopt;
        l.nacionalFederal = *nac;
        l.importadosFederal = *imp;
        l.estadual = *est;
        l.municipal = *mun;
        l.vigenciaInicio = c[8].trimmed();
        l.vigenciaFim = c[9].trimmed();
        l.chave = c[10].trimmed();
        l.versao = c[11].trimmed();
        l.fonte = c[12].trimmed();
        // The edition is taken from the first row that has one; a different value in a later row
        // does not change it.
        if (t.versao.isEmpty())
            t.versao = l.versao;
        t.itens << l;
    }
    return t;
}

std::optional<TTabelaIBPT> LeArquivoTabelaIBPT(const QString& caminho) {
    QFile f(caminho);
    if (caminho.isEmpty() || !f.exists() || f.size() > kLimiteTabelaIBPT || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte past the limit lets LeTabelaIBPT refuse a file that grew after the size
    // check, instead of parsing it cut short.
    return LeTabelaIBPT(f.read(kLimiteTabelaIBPT + 1));
}

bool UFComTabelaNCM(const QString& uf) {
    static const QStringList ufs = {S("AC"), S("AL"), S("AM"), S("BA"), S("CE"), S("DF"), S("ES"),
                                    S("GO"), S("MA"), S("MT"), S("MS"), S("MG"), S("PA"), S("PB"),
                                    S("PR"), S("PE"), S("PI"), S("RJ"), S("RN"), S("RS"), S("RO"),
                                    S("RR"), S("SC"), S("SP"), S("SE"), S("TO")};
    // The match is exact, so "SP" is found but "sp" is not.
    return ufs.contains(uf);
}

QString EnderecoTabelaNCM(const QString& base, const QString& uf) {
    QString b = base.trimmed();
    // A base typed with or without final slashes gives the same address.
    while (b.endsWith(u'/'))
        b.chop(1);
    return b + S("/Arquivos_Sistemas/NCM/") + uf + S(".csv");
}

bool BaixaTabelaNCM(const QString& base, const QString& uf, const QString& destino, const QString& raizes) {
    if (!base.trimmed().startsWith(S("https://"), Qt::CaseInsensitive))
        return false;
    net::RequisicaoHttps r;
    r.url = EnderecoTabelaNCM(base, uf);
    r.arquivoRaizesConfiaveis = raizes;
    r.limiteCorpo = kLimiteTabelaIBPT;
    r.tempoTotalMs = 120000;
    net::RespostaHttps resposta;
    try {
        resposta = net::ExecutaHttps(r);
    } catch (const net::FalhaHttps&) {
        return false;
    }
    if (resposta.status != 200)
        return false;
    // Written beside the destination and put in its place only when complete.
    QSaveFile arquivo(destino);
    // A failed open or a short write returns before commit(); QSaveFile then drops its temporary
    // file, and whatever `destino` held stays as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(resposta.corpo) != resposta.corpo.size())
        return false;
    return arquivo.commit();
}

void CarregaTabelaNCM(db::Connection& c, const TTabelaIBPT& t, const std::function<void(int)>& progresso) {
    // Every row is stored with the table's edition, not with its own `versao` field: "24.2.B"
    // becomes "242B".
    QString versao = t.versao;
    versao.remove(u'.');
    const QStringList colunas = {S("versao"),   S("ncm"),      S("ex"),        S("descricao"),
                                 S("aliq_nac"), S("aliq_imp"), S("paliq_est"), S("paliq_mun")};
    // The rows are copied a block at a time, the progress bar moving between the blocks.
    constexpr qsizetype kBloco = 2000;
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    c.exec(S("delete from ncm"));
    for (qsizetype inicio = 0; inicio < t.itens.size(); inicio += kBloco) {
        QList<db::Connection::CopyRow> bloco;
        // With 4500 rows the blocks end at 2000, 4000 and 4500, and `progresso` gets those three
        // numbers. A table without rows skips the loop, which leaves `ncm` empty.
        const qsizetype fim = std::min(t.itens.size(), inicio + kBloco);
        bloco.reserve(fim - inicio);
        for (qsizetype i = inicio; i < fim; ++i) {
            const TLinhaIBPT& l = t.itens[i];
            // The values must stand in the order of `colunas`, since a copied row carries no
            // column names.
            bloco << db::Connection::CopyRow{versao,
                                             l.codigo,
                                             l.ex ? std::optional<QString>(QString::number(*l.ex))
                                                  : std::nullopt,
                                             l.descricao.left(254),
                                             l.nacionalFederal.toString(),
                                             l.importadosFederal.toString(),
                                             l.estadual.toString(),
                                             l.municipal.toString()};
        }
        c.copyIn(S("ncm"), colunas, bloco);
        // The transaction is still open here, so even the last count is reported before the rows
        // are committed.
        if (progresso)
            progresso(int(fim));
    }
    tr.commit();
}

} // namespace nfe
