// The lookup dialog: building the statement, searching, ordering and returning the chosen row.
#include "ui/C_PesquisaGlobal5.h"

#include "db/Query.h"
#include "db/QueryModel.h"
#include "ui/Exceptions.h"
#include "ui/Modal.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace ui {
namespace {

// Wraps the caller's SELECT in an outer one and keeps two marker lines after it, so that
// conditions and orderings can be swapped without parsing the inner statement. Open() builds that
// text, runs it, shows the dialog modally and returns one field of the chosen row. While it is
// shown, searches replace the lines between the markers and header clicks replace those after the
// second one. Both then go through openStatement(), which reruns the query and resets the grid.
// The markers have to stay whole lines, in this order, for the edits to find their place.
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
// The search value's parameter; the value never becomes statement text.
const QString kValueParam = QStringLiteral("VALOR_PESQUISA");

// The values are the item positions in ComboBox2, so this order must match operatorNames(). Open()
// takes the operator counted from one: 1 selects Iniciado, 4 selects Igual.
enum Operator { Iniciado, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

// From the fourth entry on, the text is itself the SQL operator that searchCondition() puts in the
// statement; translating or decorating those entries would break the query.
const QStringList& operatorNames() {
    static const QStringList names = {
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return names;
}

// A column name as a double-quoted identifier.
QString quoted(const QString& name) {
    QString inner = name;
    // Embedded quotes are doubled, so A"B becomes "A""B" and stays one identifier.
    return u'"' + inner.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Searches from the end because the markers are added after the caller's statement, which might
// contain an equal line of its own. Only a whole-line match counts; -1 means not found.
qsizetype lastLine(const QStringList& lines, const QString& marker) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i) == marker)
            return i;
    return -1;
}

// Such a column is hidden in the grid and not offered for searching, but it can still be the
// result field.
bool isRowId(const QString& name) {
    return name.compare(QStringLiteral("ROWID"), Qt::CaseInsensitive) == 0;
}

QAction* menuAction(QMenu* menu, const QString& objectName, const QString& caption,
                    const QKeySequence& keys) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    action->setShortcut(keys);
    // A key held down triggers the action once instead of repeatedly.
    action->setAutoRepeat(false);
    return action;
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : TF_Global_Form5(parent), Query(std::make_unique<db::Query>(QStringLiteral("Data_Base"))) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setKeyPreview(true);
    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"));
    // The text starts empty; the textChanged handler in buildSearchPanel() enables the button
    // later.
    B_Localiza->setEnabled(false);
    connect(B_OK, &QToolButton::clicked, this, guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guard([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, guard([this] { B_LocalizaClick(); }));

    auto* column = new QVBoxLayout(clientArea());
    column->setContentsMargins(4, 4, 4, 4);
    buildSearchPanel();
    column->addWidget(Panel1);

    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    model_ = new db::QueryModel(Query.get(), this);
    DBGrid1->setModel(model_);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { guarded([&] { DBGrid1TitleClick(section); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, guard([this] { B_OKClick(); }));
    column->addWidget(DBGrid1, 1);

    // Comes last because it attaches menus to Word_Search and DBGrid1, which must exist by then.
    buildMenus();
    resize(640, 420);
}

// Defined here, where db::Query is a complete type and can be deleted.
TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::buildSearchPanel() {
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 4);

    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(14);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operatorNames());
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    row->addWidget(Word_Search, 2);
    row->addWidget(ComboBox1, 1);
    row->addWidget(ComboBox2);
    auto* cases = new QVBoxLayout;
    cases->setSpacing(0);
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    row->addLayout(cases);

    // Governs only the button. F3 and Enter call the search directly, so they also work with an
    // empty text.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
}

void TF_PesquisaGlobal5::buildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = menuAction(PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                            QKeySequence(Qt::Key_F3));
    // Enter is shown on the item but taken by the key preview, because in the value edit it
    // searches instead.
    OK1 = menuAction(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = menuAction(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                          QKeySequence(Qt::Key_Escape));
    // Adding the actions to the dialog makes F3 and Esc work without opening the menu. OK1 is left
    // out, so its Return shortcut does not compete with FormKeyDown().
    addActions({Localizar1, Cancela1});
    connect(Localizar1, &QAction::triggered, this, guard([this] { B_LocalizaClick(); }));
    connect(OK1, &QAction::triggered, this, guard([this] { B_OKClick(); }));
    connect(Cancela1, &QAction::triggered, this, guard([this] { B_CancelaClick(); }));
    auto popup1 = [this](QWidget* owner) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](const QPoint& at) { PopupMenu1->popup(owner->mapToGlobal(at)); });
    };
    popup1(this);
    popup1(DBGrid1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Not added to the dialog either: Enter in the value edit arrives through FormKeyDown(), which
    // calls the same method.
    Localizar2 = menuAction(PopupMenu2, QStringLiteral("Localizar2"), QStringLiteral("Localizar"),
                            QKeySequence(Qt::Key_Return));
    connect(Localizar2, &QAction::triggered, this, guard([this] { Word_SearchEnter(); }));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
}

// An invalid QVariant is returned on cancel, and also when there is no row or resultField is out
// of range. Field and operator numbers count from one.
QVariant TF_PesquisaGlobal5::Open(const QString& statement, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style, const QString& orderField) {
    style_ = style;
    QStringList lines{QStringLiteral("SELECT * FROM (")};
    // Split into single lines because markers are compared with whole lines. The pair \r\n is
    // tried first, so it counts as one break.
    lines += statement.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
    // For a one-line statement the list is now: the outer SELECT at 0, the statement at 1, the
    // bracket at 2, the WHERE marker at 3 and the ORDER BY marker at 4.
    lines += {QStringLiteral(")"), kWhereMarker, kOrderMarker};
    if (!orderField.trimmed().isEmpty())
        lines += QStringLiteral("ORDER BY ") + quoted(orderField.trimmed());
    Query->setSql(lines);
    // The statement is closed however the dialog ends.
    struct Closer {
        TF_PesquisaGlobal5* dialog;
        ~Closer() {
            dialog->Query->close();
            dialog->model_->refresh();
        }
    } closer{this};
    // Has to precede the filling of ComboBox1, which takes its names from the opened query.
    openStatement();

    const bool search = style == pgWordSearch;
    B_Localiza->setVisible(search);
    Panel1->setVisible(search);
    Localizar1->setEnabled(search);
    if (search) {
        ComboBox1->clear();
        ComboBox1->addItems(Query->fieldNames());
        // Chosen before the ROWID entries go, so that defaultField counts all columns of the
        // statement. With ROWID, CODIGO, NOME and defaultField 3, NOME is selected at index 2 and
        // remains selected at index 1 after the removal.
        ComboBox1->setCurrentIndex(qBound(0, defaultField - 1, qMax(0, ComboBox1->count() - 1)));
        // Runs backwards so that a removal does not shift the entries still to be visited.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (isRowId(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
    }
    ComboBox2->setCurrentIndex(qBound(0, defaultOperator - 1, ComboBox2->count() - 1));

    if (execModal(*this) != QDialog::Accepted)
        return {};
    // The value is read before the closer's destructor runs, while the statement is still open.
    return currentResult(resultField);
}

QStringList TF_PesquisaGlobal5::statementLines() const {
    return Query->sql();
}

QString TF_PesquisaGlobal5::statementText() const {
    return Query->sqlText();
}

// Runs the current text again and brings the grid in line with it. Used for the first opening,
// each search and each reordering, so the selection returns to the first row every time.
void TF_PesquisaGlobal5::openStatement() {
    Query->close();
    Query->open();
    model_->refresh();
    for (int c = 0; c < Query->fieldCount(); ++c)
        DBGrid1->setColumnHidden(c, isRowId(Query->field(c).fieldName()));
    DBGrid1->resizeColumnsToContents();
    // The current cell has to be in a visible column: with ROWID hidden in column 0, the selection
    // goes to column 1.
    int firstShown = 0;
    while (firstShown < Query->fieldCount() && DBGrid1->isColumnHidden(firstShown))
        ++firstShown;
    // Selecting a row at once lets OK return the first hit without a click. An empty result has no
    // row to select.
    if (model_->rowCount() > 0)
        DBGrid1->setCurrentIndex(model_->index(0, firstShown));
}

// Returns the WHERE line and hands the matching parameter text back through value. Example: column
// NOME, Maiúsculas, Contendo and the text " ana " give WHERE Upper("NOME") LIKE :VALOR_PESQUISA
// with the value %ANA%.
QString TF_PesquisaGlobal5::searchCondition(QString& value) const {
    QString column = quoted(ComboBox1->currentText());
    value = Word_Search->text().trimmed();
    // Column and value are folded the same way, which makes the comparison ignore case. Idêntico
    // leaves both as they are.
    if (RadioMaiuscula->isChecked()) {
        column = QStringLiteral("Upper(%1)").arg(column);
        value = value.toUpper();
    } else if (RadioMinuscula->isChecked()) {
        column = QStringLiteral("Lower(%1)").arg(column);
        value = value.toLower();
    }
    const QString parameter = u':' + kValueParam;
    QString predicate;
    switch (ComboBox2->currentIndex()) {
        case Contendo:
            value = u'%' + value + u'%';
            predicate = QStringLiteral("LIKE ") + parameter;
            break;
        case Iniciado:
            // An empty text becomes a lone %, which matches every value that is not null.
            value += u'%';
            predicate = QStringLiteral("LIKE ") + parameter;
            break;
        case Finalizado:
            value = u'%' + value;
            predicate = QStringLiteral("LIKE ") + parameter;
            break;
        default:
            // The remaining operators compare with the value itself, without wildcards.
            predicate = ComboBox2->currentText() + u' ' + parameter;
            break;
    }
    return QStringLiteral("WHERE ") + column + u' ' + predicate;
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        // The inner block ends the wait cursor before the dialog may close below.
        WaitCursor wait;
        QStringList lines = Query->sql();
        const qsizetype where = lastLine(lines, kWhereMarker);
        const qsizetype order = lastLine(lines, kOrderMarker);
        // Drops the marker and the condition of the previous search, so searches replace each
        // other instead of adding up. The ORDER BY marker and the ordering after it stay.
        if (where >= 0 && order > where)
            lines.erase(lines.begin() + where, lines.begin() + order);
        QString value;
        const QString condition = searchCondition(value);
        const qsizetype at = where >= 0 ? where : lastLine(lines, kOrderMarker);
        lines.insert(at, condition);
        // Inserted at the same index as the condition, so it pushes the condition down and ends up
        // in front. With the marker at 3, the result is marker 3, condition 4, ORDER BY marker 5;
        // the next search removes 3 and 4.
        lines.insert(at, kWhereMarker);
        Query->setSql(lines);
        Query->paramByName(kValueParam).setAsString(value);
        openStatement();
    }
    // A single hit is accepted without asking and ends the dialog.
    if (Query->recordCount() == 1)
        B_OKClick();
}

void TF_PesquisaGlobal5::Word_SearchEnter() {
    B_LocalizaClick();
    // A single hit has already closed the dialog. Otherwise the focus goes to the grid, so the
    // next Enter accepts the selected row instead of searching again.
    if (isVisible())
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= Query->fieldCount())
        return;
    WaitCursor wait;
    QStringList lines = Query->sql();
    const qsizetype order = lastLine(lines, kOrderMarker);
    // Cuts the marker together with any earlier ordering, then both are written anew below. The
    // search condition lies before the marker and is kept.
    if (order >= 0)
        lines.erase(lines.begin() + order, lines.end());
    lines += kOrderMarker;
    lines += QStringLiteral("ORDER BY ") + quoted(Query->field(column).fieldName());
    Query->setSql(lines);
    openStatement();
}

void TF_PesquisaGlobal5::B_OKClick() {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    done(QDialog::Rejected);
}

// resultField counts the statement's columns from one, hidden ones included, so 1 reads field 0.
QVariant TF_PesquisaGlobal5::currentResult(int resultField) const {
    if (!Query->active() || Query->isEmpty() || resultField < 1 || resultField > Query->fieldCount())
        return {};
    const QModelIndex current = DBGrid1->currentIndex();
    // The query's own position need not be the grid's, so it is moved to the selected row before
    // the field is read, or to the first row if none is current.
    Query->moveTo(current.isValid() ? current.row() : 0);
    return Query->field(resultField - 1).value();
}

bool TF_PesquisaGlobal5::FormKeyDown(QKeyEvent& event) {
    if (TF_Global_Form5::FormKeyDown(event))
        return true;
    if (!isEnterKey(event))
        return false;
    // Repeats are swallowed, so holding Enter down cannot run a search and then accept its first
    // row in one go.
    if (event.isAutoRepeat())
        return true;
    if (focusWidget() == Word_Search)
        Word_SearchEnter();
    else
        B_OKClick();
    return true;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Open() sets style_ before the dialog is shown. In the other styles Panel1 is hidden, so the
    // grid takes the focus.
    if (style_ == pgWordSearch) {
        Word_Search->setFocus();
        // The text of an earlier search survives in a reused dialog; selecting it lets typing
        // replace it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

namespace {
// Does not own the dialog and turns null by itself when the dialog is destroyed.
QPointer<TF_PesquisaGlobal5> g_pesquisa;
}  // namespace

// Creates the shared dialog on first use, and again once the registered one is gone. The static
// pointer owns only instances made here; a new one replaces and deletes the previous.
TF_PesquisaGlobal5* F_PesquisaGlobal5() {
    if (!g_pesquisa) {
        static std::unique_ptr<TF_PesquisaGlobal5> own;
        own = std::make_unique<TF_PesquisaGlobal5>();
        g_pesquisa = own.get();
    }
    return g_pesquisa.data();
}

void setF_PesquisaGlobal5(TF_PesquisaGlobal5* dialog) {
    // The caller keeps ownership. Passing null makes the next F_PesquisaGlobal5() call create a
    // fresh dialog.
    g_pesquisa = dialog;
}

}  // namespace ui
