/*
 * Supplies the reference rows that the seeding writes to the database. Short lists are written out
 * in the code; countries, cities, CFOP and CEST are parsed from embedded tab-separated files on
 * the first call. For those, linhas opens a file and checks the number of fields, inteiro converts
 * the codes, and each accessor shapes its own rows. Every accessor returns a reference to a
 * function-local static, so callers share one list that stays in memory until the program ends.
 */
#include "seed/DadosReferencia.h"

#include <QFile>
#include <QHash>

#include <mutex>
#include <stdexcept>

// The resources of a static library are registered only when asked for by name.
static void registraRecursosSeed() {
    // Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace,
    // which is why this helper sits at file level. The flag makes repeated calls from linhas cheap
    // and allows them from several threads.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(seed); });
}

namespace tulvar::seed {

// The first number is the table's key and the last is stored in VALOR. They are not
// interchangeable: key 8 carries 7, and key 3 carries 39.
const QList<Codigo>& TiposDocumento() {
    // There is no document with key 7: the list keeps the keys stations already store.
    static const QList<Codigo> lista = {
        {1, QStringLiteral("CARTEIRA DE REGISTRO PROFISSIONAL"), 1},
        {2, QStringLiteral("CARTEIRA DE IDENTIDADE"), 2},
        {3, QStringLiteral("AUTORIZAÇÃO ESPECIAL DE FUNCIONAMENTO"), 39},
        {4, QStringLiteral("PEDIDO DE AUTORIZAÇÃO DE TRABALHO"), 4},
        {5, QStringLiteral("CERTIDÃO DE NASCIMENTO"), 5},
        {6, QStringLiteral("CERTIDÃO DE CASAMENTO"), 6},
        {8, QStringLiteral("CERTIFICADO DE RESERVISTA"), 7},
        {9, QStringLiteral("CARTA PATENTE"), 8},
        {10, QStringLiteral("AUTORIZAÇÃO DE FUNCIONAMENTO DE EMPRESA"), 38},
        {11, QStringLiteral("CERTIFICADO DE DISPENSA DE INCORPORAÇÃO"), 10},
        {12, QStringLiteral("CARTEIRA DE IDENTIDADE DO ESTRANGEIRO"), 11},
        {13, QStringLiteral("AUTORIZAÇÃO ESPECIAL SIMPLIFICADA"), 40},
        {14, QStringLiteral("PASSAPORTE"), 13},
        {15, QStringLiteral("PROTOCOLO DA POLÍCIA FEDERAL"), 14},
        {16, QStringLiteral("INSCRIÇÃO ESTADUAL"), 19},
        {17, QStringLiteral("INSCRIÇÃO MUNICIPAL"), 20},
        {18, QStringLiteral("ALVARÁ/LICENÇA SANITÁRIA MUNICIPAL"), 21},
        {19, QStringLiteral("ALVARÁ/LICENÇA SANITÁRIA ESTADUAL"), 22},
        {20, QStringLiteral("CARTEIRA DE TRABALHO E PREVIDÊNCIA SOCIAL"), 50},
        {21, QStringLiteral("CADASTRO NACIONAL DE PESSOA JURIDICA"), 62},
    };
    return lista;
}

// Key and VALOR agree except for key 3, which carries 39, so one cannot be derived from the other.
const QList<Codigo>& TiposPerda() {
    static const QList<Codigo> lista = {
        {1, QStringLiteral("FURTO / ROUBO"), 1},
        {2, QStringLiteral("AVARIA"), 2},
        {3, QStringLiteral("VENCIMENTO"), 39},
        {4, QStringLiteral("APREENSÃO / RECOLHIMENTO PELA VISA"), 4},
        {5, QStringLiteral("PERDA NO PROCESSO"), 5},
        {6, QStringLiteral("COLETA PARA CONTROLE DE QUALIDADE"), 6},
        {7, QStringLiteral("PERDA DE EXCLUSÃO DA PORTARIA 344"), 7},
        {8, QStringLiteral("POR DESVIO DE QUALIDADE"), 8},
        {9, QStringLiteral("RECOLHIMENTO DO FABRICANTE"), 9},
    };
    return lista;
}

const QList<Codigo>& TiposReceita() {
    static const QList<Codigo> lista = {
        {1, QStringLiteral("RECEITA DE CONTROLE ESPECIAL EM 2 VIAS (RECEITA BRANCA)"), 1},
        {2, QStringLiteral("NOTIFICAÇÃO DE RECEITA B (NOTIFICAÇÃO AZUL)"), 2},
        {3, QStringLiteral("NOTIFICAÇÃO DE RECEITA ESPECIAL (NOTIFICAÇÃO BRANCA)"), 3},
        {4, QStringLiteral("NOTIFICAÇÃO DE RECEITA A (NOTIFICAÇÃO AMARELA)"), 4},
        {5, QStringLiteral("RECEITA ANTIMICROBIANO EM 2 VIAS"), 5},
    };
    return lista;
}

// The zeros only fill the struct; insereSituacoes writes the code and the text and leaves this
// field out.
const QList<Codigo>& SituacoesOs() {
    static const QList<Codigo> lista = {
        {1, QStringLiteral("AGUARDANDO APROVAÇÃO"), 0},
        {2, QStringLiteral("ENCAMINHADA"), 0},
        {3, QStringLiteral("EM ANDAMENTO"), 0},
        {4, QStringLiteral("PRONTA / AGUARDANDO RETIRADA"), 0},
        {5, QStringLiteral("PRONTA / ENTREGA À DOMICILIO"), 0},
        {6, QStringLiteral("CANCELADA"), 0},
        {7, QStringLiteral("RETIRADA"), 0},
        {8, QStringLiteral("CONCLUIDA"), 0},
    };
    return lista;
}

// The probe for SITUACAO_SERVICO compares the row count with a literal 3, so a change in the
// length of this list must be made there too. With two entries here, an empty table would get two
// rows, and the next run would add the same two again.
const QList<Codigo>& SituacoesServico() {
    static const QList<Codigo> lista = {
        {1, QStringLiteral("LABORATORIO"), 0},
        {2, QStringLiteral("GAVETA"), 0},
        {3, QStringLiteral("ENTREGUE"), 0},
    };
    return lista;
}

// Abbreviations must be unique and at most three characters long. insereUnidades widens the column
// only to 3, and it compares each entry with the rows already stored, not with the other entries,
// so a repeated abbreviation would go in twice.
const QList<Unidade>& UnidadesMedida() {
    // "LITRO" stands twice on purpose: stations use both abbreviations.
    static const QList<Unidade> lista = {
        {QStringLiteral("UN"), QStringLiteral("UNIDADE")}, {QStringLiteral("PC"), QStringLiteral("PEÇA")},
        {QStringLiteral("LT"), QStringLiteral("LITRO")},   {QStringLiteral("CX"), QStringLiteral("CAIXA")},
        {QStringLiteral("GL"), QStringLiteral("GALÃO")},   {QStringLiteral("L"), QStringLiteral("LITRO")},
        {QStringLiteral("PCT"), QStringLiteral("PACOTE")}, {QStringLiteral("BRL"), QStringLiteral("BARRIL")},
        {QStringLiteral("PAR"), QStringLiteral("PARES")},  {QStringLiteral("G"), QStringLiteral("GRAMA")},
        {QStringLiteral("BLD"), QStringLiteral("BALDE")},  {QStringLiteral("KG"), QStringLiteral("KILO")},
        {QStringLiteral("RFL"), QStringLiteral("REFIL")},  {QStringLiteral("RL"), QStringLiteral("ROLO")},
        {QStringLiteral("M"), QStringLiteral("METRO")},
    };
    return lista;
}

// The fields are filled by position: after the CFOP come code and description pairs for ICMS, IPI,
// PIS and COFINS, in that order. The codes are text so that "07" keeps its zero.
const PerfilFiscal& PerfilVenda() {
    static const PerfilFiscal perfil = {
        1,
        5102,
        QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"),
        QStringLiteral("400"),
        QStringLiteral("400 - NÃO TRIBUTADA"),
        QStringLiteral("99"),
        QStringLiteral("99 - OUTRAS OPERAÇÕES"),
        QStringLiteral("07"),
        QStringLiteral("07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO"),
        QStringLiteral("07"),
        QStringLiteral("07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO"),
    };
    return perfil;
}

namespace {

// The lines of an embedded data file, each split at its tabs into exactly `campos` fields.
QList<QStringList> linhas(const QString& arquivo, int campos) {
    // Must run before the file is opened, or the path may not exist yet in a statically linked
    // program.
    registraRecursosSeed();
    const QString caminho = QStringLiteral(":/seed/data/") + arquivo;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("dados de referência ausentes: %1").arg(caminho).toStdString());
    const QString texto = QString::fromUtf8(f.readAll());
    QList<QStringList> saida;
    int numero = 0;
    for (const QString& linha : texto.split(u'\n')) {
        // Blank lines are counted before they are skipped, so the number in an error message is
        // the real line of the file. The empty piece after a final line break is dropped the same
        // way.
        ++numero;
        if (linha.isEmpty())
            continue;
        // Empty fields are kept, so a line ending in a tab still has its last column. Lines must
        // end in a bare line feed, since a carriage return would stay in the last field.
        QStringList c = linha.split(u'\t');
        if (c.size() != campos)
            throw std::runtime_error(QStringLiteral("dados de referência danificados: %1, linha %2")
                                         .arg(caminho)
                                         .arg(numero)
                                         .toStdString());
        saida << c;
    }
    return saida;
}

// The whole text must be a decimal number that fits an int; an empty field or a stray letter
// throws instead of becoming 0.
int inteiro(const QString& texto, const QString& arquivo) {
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("dados de referência danificados: %1, código '%2'")
                                     .arg(arquivo, texto)
                                     .toStdString());
    return v;
}

} // namespace

const QList<Pais>& Paises() {
    // The lambda runs once, even when several threads make the first call. If it throws, the
    // static stays uninitialised and the next call reads the file again.
    static const QList<Pais> lista = [] {
        QList<Pais> l;
        for (const QStringList& c : linhas(QStringLiteral("paises.tsv"), 2))
            l.append({inteiro(c[0], QStringLiteral("paises.tsv")), c[1]});
        return l;
    }();
    return lista;
}

const QList<Cidade>& Cidades() {
    static const QList<Cidade> lista = [] {
        struct Estado {
            QString sigla, nome;
        };
        // The states are loaded first because each city takes its abbreviation and state name from
        // here by numeric code.
        QHash<int, Estado> estados;
        for (const QStringList& c : linhas(QStringLiteral("estados.tsv"), 3))
            estados.insert(inteiro(c[0], QStringLiteral("estados.tsv")), {c[1], c[2]});
        QList<Cidade> l;
        for (const QStringList& c : linhas(QStringLiteral("cidades.tsv"), 2)) {
            // The first two digits of an IBGE municipality code are its state's code.
            const int uf = inteiro(c[0].left(2), QStringLiteral("cidades.tsv"));
            // For 3550308 the prefix 35 is looked up. An unknown state or a code that is not seven
            // characters long rejects the whole list, and the iterator is dereferenced only after
            // that check.
            const auto e = estados.constFind(uf);
            if (e == estados.cend() || c[0].size() != 7)
                throw std::runtime_error(
                    QStringLiteral("dados de referência danificados: cidades.tsv, município %1")
                        .arg(c[0])
                        .toStdString());
            l.append({uf, e->sigla, e->nome, c[0], c[1]});
        }
        return l;
    }();
    return lista;
}

// substituiCfop calls this after its DELETE, so an exception from here must reach SemeiaTabela
// before the commit for the old rows to survive.
const QList<Cfop>& Cfops() {
    static const QList<Cfop> lista = [] {
        QList<Cfop> l;
        for (const QStringList& c : linhas(QStringLiteral("cfop.tsv"), 2))
            l.append({inteiro(c[0], QStringLiteral("cfop.tsv")), c[1]});
        return l;
    }();
    return lista;
}

const QList<Cest>& Cests() {
    static const QList<Cest> lista = [] {
        QList<Cest> l;
        for (const QStringList& c : linhas(QStringLiteral("cest.tsv"), 3)) {
            // Several blanks in a row yield no empty codes, and a blank field yields an empty
            // list.
            const QStringList ncms = c[1].split(u' ', Qt::SkipEmptyParts);
            // The null QString matters: literalArray turns it into SQL NULL, whereas an empty
            // string would be stored as empty text. The loop below then adds nothing; a line with
            // two codes gives two rows sharing CEST and description.
            if (ncms.isEmpty())
                l.append({c[0], QString(), c[2]});
            for (const QString& ncm : ncms)
                l.append({c[0], ncm, c[2]});
        }
        return l;
    }();
    return lista;
}

} // namespace tulvar::seed
