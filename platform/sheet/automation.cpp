// The spreadsheet application stand-in: applications, their workbooks, sheets and ranges behind
// object handles.
#include "../excel.h"
#include "sheet_testing.h"
#include "workbook_file.h"

#include <QStringDecoder>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Application;

struct Workbook {
    Application *app = nullptr;
    bool open = true;
    bool changed = false;  // since it was opened or last written
    std::string path;
    zsheet::WorkbookFile file;
};

// After a quit, running stays false. Every handle made under this application, including its
// sheets and ranges, then fails lookup, although the handles stay in the table.
struct Application {
    bool running = true;
    bool visible = false;
    std::vector<std::shared_ptr<Workbook>> workbooks;  // in opening order; the last is active
};

enum class Kind { Application, Workbooks, Workbook, Sheets, Worksheet, Range };

// What a handle stands for. book is null for the application and workbooks kinds. row and column
// are only set to a real cell for Range, as that range's top-left corner.
struct Object {
    Kind kind;
    std::shared_ptr<Application> app;
    std::shared_ptr<Workbook> book;
    int row = 1, column = 1;  // a range's first cell
};

// One table for the whole process. Handles count up from 1 and are never handed out again, so a
// discarded handle stays invalid.
struct Server {
    std::map<CAObjHandle, Object> objects;
    std::vector<std::shared_ptr<Application>> apps;
    CAObjHandle next = 1;
    bool startFails = false;
    long cellsWritten = 0;
};

Server &server() {
    static Server s;
    return s;
}

// Fills the error info only when the caller passed one, cut to the size of its description. It
// returns the code so callers can write return fail(...).
int fail(CAErrorInfo *e, int code, const char *what) {
    if (e) {
        e->code = code;
        std::snprintf(e->description, sizeof e->description, "%s", what);
    }
    return code;
}

// Every call adds a new entry, even for an object that already has a handle. Each one is counted
// by liveHandles until CA_DiscardObjHandle removes it.
CAObjHandle newHandle(Object o) {
    CAObjHandle h = server().next++;
    server().objects.emplace(h, std::move(o));
    return h;
}

// The live object of a handle, of the kind asked for; null when there is none.
Object *find(CAObjHandle h, Kind kind) {
    auto it = server().objects.find(h);
    if (it == server().objects.end() || it->second.kind != kind) return nullptr;
    Object &o = it->second;
    // The application's state is checked before the book's, so after a quit even a closed-book
    // handle fails here.
    if (!o.app->running) return nullptr;
    if (o.book && !o.book->open) return nullptr;
    return &o;
}

// Tells apart a handle never made or already discarded (CA_ERR_INVALID_HANDLE) from a known handle
// of another kind or a dead object (CA_ERR_WRONG_OBJECT).
int lookup(CAObjHandle h, Kind kind, CAErrorInfo *e, Object **out) {
    *out = nullptr;
    if (server().objects.find(h) == server().objects.end())
        return fail(e, CA_ERR_INVALID_HANDLE, "invalid object handle");
    *out = find(h, kind);
    if (!*out) return fail(e, CA_ERR_WRONG_OBJECT, "the object is not of this kind or no longer exists");
    return CA_OK;
}

// Only Boolean and Integer can be true. For example, a Real 1.0 or the text "1" counts as false.
bool isTrue(const CAVariant &v) {
    return (v.kind == CAVariant::Boolean || v.kind == CAVariant::Integer) && v.number != 0;
}

// A Real is taken only when it is whole: 3.0 gives 3, while 3.5 is refused.
bool asInt(const CAVariant &v, long *out) {
    if (v.kind == CAVariant::Integer) {
        *out = v.number;
        return true;
    }
    if (v.kind == CAVariant::Real && v.real == double(long(v.real))) {
        *out = long(v.real);
        return true;
    }
    return false;
}

// One decoder for every cell: making one per text costs more than writing the cell.
QString fromCp1252(const std::string &text) {
    static QStringDecoder decoder("windows-1252");
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

// A closed workbook lets its contents go at once, though handles to it may outlive it: the next
// copy of the template is read while the sheet handles of the last export are still held.
void closeWorkbook(Workbook &book) {
    book.open = false;
    book.file = zsheet::WorkbookFile();
    // A book with no application is in no list, so there is nothing to remove.
    if (!book.app) return;
    auto &list = book.app->workbooks;
    // Removing it makes the workbook opened before it the active one for the next sheets request.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &book) {
            list.erase(it);
            break;
        }
}

// The path and the changed flag move only when the write succeeded, so a failed save-as keeps the
// old path.
int saveTo(Workbook &book, const std::string &path, CAErrorInfo *e) {
    std::string why;
    if (!book.file.save(path, &why)) return fail(e, CA_ERR_FILE_WRITE, why.c_str());
    book.path = path;
    book.changed = false;
    return CA_OK;
}

}  // namespace

CAVariant CA_VariantInt(int value) {
    CAVariant v;
    v.kind = CAVariant::Integer;
    v.number = value;
    return v;
}

CAVariant CA_VariantDouble(double value) {
    CAVariant v;
    v.kind = CAVariant::Real;
    v.real = value;
    return v;
}

CAVariant CA_VariantBool(int value) {
    CAVariant v;
    v.kind = CAVariant::Boolean;
    // Any non-zero input is stored as 1, so 5 and 1 give the same variant.
    v.number = value != 0 ? 1 : 0;
    return v;
}

CAVariant CA_DefaultValueVariant(void) { return CAVariant(); }

int CA_VariantSetCString(CAVariant *variant, const char *text) {
    if (!variant || !text) return CA_ERR_BAD_ARGUMENT;
    *variant = CAVariant();
    variant->kind = CAVariant::Text;
    variant->text = text;
    return CA_OK;
}

// The result is zeroed before any check, so a caller sees 0 on every failure. Only the local
// server is offered: any non-empty server name fails, as does the test hook. Each success makes a
// new application.
int Excel_NewApp(const char *serverName, int, long, long, CAObjHandle *application) {
    if (application) *application = 0;
    if (!application) return CA_ERR_BAD_ARGUMENT;
    if ((serverName && *serverName) || server().startFails) return CA_ERR_SERVER;
    auto app = std::make_shared<Application>();
    server().apps.push_back(app);
    *application = newHandle({Kind::Application, app, nullptr});
    return CA_OK;
}

// The application handle stays in the table but is dead afterwards. A second quit fails with
// CA_ERR_WRONG_OBJECT.
int Excel_AppQuit(CAObjHandle application, CAErrorInfo *e) {
    Object *o;
    if (int r = lookup(application, Kind::Application, e, &o)) return r;
    // Open workbooks go without being saved.
    for (auto &book : o->app->workbooks) {
        book->open = false;
        book->file = zsheet::WorkbookFile();
    }
    o->app->workbooks.clear();
    o->app->running = false;
    return CA_OK;
}

// The value type and property id are checked before the handle. Visibility is stored for an
// application and accepted but ignored for a worksheet. The last lookup only picks the error:
// CA_ERR_INVALID_HANDLE for an unknown handle, CA_ERR_WRONG_OBJECT otherwise.
int Excel_SetProperty(CAObjHandle object, CAErrorInfo *e, int property, int type, int value) {
    if (type != CAVT_BOOL && type != CAVT_LONG) return fail(e, CA_ERR_BAD_ARGUMENT, "property type");
    if (property != Excel_AppVisible) return fail(e, CA_ERR_UNKNOWN_PROPERTY, "unknown property");
    if (Object *o = find(object, Kind::Application)) {
        o->app->visible = value != 0;
        return CA_OK;
    }
    if (Object *o = find(object, Kind::Worksheet)) {
        (void)o;  // a sheet of the stand-in is always on show
        return CA_OK;
    }
    Object *dummy;
    int r = lookup(object, Kind::Application, e, &dummy);
    return r ? r : fail(e, CA_ERR_WRONG_OBJECT, "no such property");
}

// Each call makes a fresh handle. A sheets handle is bound to the book that was active at the time
// of the call, and stays bound to it if another book is opened later.
int Excel_GetProperty(CAObjHandle object, CAErrorInfo *e, int property, int type, CAObjHandle *value) {
    if (!value) return fail(e, CA_ERR_BAD_ARGUMENT, "no result");
    *value = 0;
    Object *o;
    if (int r = lookup(object, Kind::Application, e, &o)) return r;
    if (type != CAVT_OBJHANDLE) return fail(e, CA_ERR_BAD_ARGUMENT, "property type");
    if (property == Excel_AppWorkbooks) {
        *value = newHandle({Kind::Workbooks, o->app, nullptr});
        return CA_OK;
    }
    if (property == Excel_AppSheets) {
        if (o->app->workbooks.empty()) return fail(e, CA_ERR_WRONG_OBJECT, "no active workbook");
        *value = newHandle({Kind::Sheets, o->app, o->app->workbooks.back()});
        return CA_OK;
    }
    return fail(e, CA_ERR_UNKNOWN_PROPERTY, "unknown property");
}

// All option variants are ignored. A failed load adds no book and makes no handle. The same file
// opened twice gives two independent books.
int Excel_WorkbooksOpen(CAObjHandle workbooks, CAErrorInfo *e, const char *filename, CAVariant, CAVariant,
                        CAVariant, CAVariant, CAVariant, CAVariant, CAVariant, CAVariant, CAVariant, CAVariant,
                        CAVariant, CAVariant, CAObjHandle *workbook) {
    if (!workbook) return fail(e, CA_ERR_BAD_ARGUMENT, "no result");
    *workbook = 0;
    Object *o;
    if (int r = lookup(workbooks, Kind::Workbooks, e, &o)) return r;
    if (!filename) return fail(e, CA_ERR_BAD_ARGUMENT, "no file name");
    auto book = std::make_shared<Workbook>();
    std::string why;
    if (!book->file.load(filename, &why)) return fail(e, CA_ERR_FILE_OPEN, why.c_str());
    book->app = o->app.get();
    book->path = filename;
    o->app->workbooks.push_back(book);
    *workbook = newHandle({Kind::Workbook, o->app, book});
    return CA_OK;
}

// The filename variant takes effect only when saving is asked for. If the save fails, the book
// stays open and the error is returned.
int Excel_WorkbookClose(CAObjHandle workbook, CAErrorInfo *e, CAVariant saveChanges, CAVariant filename,
                        CAVariant) {
    Object *o;
    if (int r = lookup(workbook, Kind::Workbook, e, &o)) return r;
    if (isTrue(saveChanges)) {
        std::string path = filename.kind == CAVariant::Text ? filename.text : o->book->path;
        if (int r = saveTo(*o->book, path, e)) return r;
    }
    closeWorkbook(*o->book);
    return CA_OK;
}

int Excel_WorkbookSave(CAObjHandle workbook, CAErrorInfo *e) {
    Object *o;
    if (int r = lookup(workbook, Kind::Workbook, e, &o)) return r;
    // Unchanged since it was opened or written, it is not written again: what another program
    // has made of the file since then stays.
    if (!o->book->changed) return CA_OK;
    return saveTo(*o->book, o->book->path, e);
}

// Unlike the plain save, this writes even when nothing changed. The new path becomes the book's
// path for later saves.
int Excel_WorkbookSaveAs(CAObjHandle workbook, CAErrorInfo *e, CAVariant filename, CAVariant, CAVariant,
                         CAVariant, CAVariant, CAVariant, long, CAVariant, CAVariant, CAVariant, CAVariant) {
    Object *o;
    if (int r = lookup(workbook, Kind::Workbook, e, &o)) return r;
    if (filename.kind != CAVariant::Text || filename.text.empty())
        return fail(e, CA_ERR_BAD_ARGUMENT, "no file name");
    return saveTo(*o->book, filename.text, e);
}

int Excel_SheetsItem(CAObjHandle sheets, CAErrorInfo *e, CAVariant index, CAObjHandle *sheet) {
    if (!sheet) return fail(e, CA_ERR_BAD_ARGUMENT, "no result");
    *sheet = 0;
    Object *o;
    if (int r = lookup(sheets, Kind::Sheets, e, &o)) return r;
    long i = 0;
    // Only the first sheet's cells are kept.
    if (!asInt(index, &i) || i != 1) return fail(e, CA_ERR_BAD_ARGUMENT, "no such sheet");
    *sheet = newHandle({Kind::Worksheet, o->app, o->book});
    return CA_OK;
}

int Excel_WorksheetRange(CAObjHandle sheet, CAErrorInfo *e, CAVariant cell1, CAVariant cell2, CAObjHandle *range) {
    if (!range) return fail(e, CA_ERR_BAD_ARGUMENT, "no result");
    *range = 0;
    Object *o;
    if (int r = lookup(sheet, Kind::Worksheet, e, &o)) return r;
    if (cell1.kind != CAVariant::Text) return fail(e, CA_ERR_BAD_ARGUMENT, "range address");
    std::string address = cell1.text;
    if (cell2.kind == CAVariant::Text) address += ":" + cell2.text;
    else if (cell2.kind != CAVariant::Omitted) return fail(e, CA_ERR_BAD_ARGUMENT, "range address");
    // Both corners may come in cell1 alone ("A1:C3") or split across cell1 and cell2. cell1
    // "A1:B2" together with cell2 "C3" gives three corners and is refused.
    const QStringList corners = QString::fromLatin1(address.c_str()).split(':');
    if (corners.size() > 2) return fail(e, CA_ERR_BAD_ARGUMENT, "range address");
    // Starts at the largest cell a reference can name, so the minimum over the parsed corners
    // always replaces it. Only the top-left is kept, taken per axis: "C1:A3" anchors at row 1,
    // column 1, which is A1.
    int row = zsheet::WorkbookFile::MaxRows, column = zsheet::WorkbookFile::MaxColumns;
    for (const QString &c : corners) {
        int r = 0, k = 0;
        if (!zsheet::parseCellReference(c.trimmed(), &r, &k)) return fail(e, CA_ERR_BAD_ARGUMENT, "range address");
        row = std::min(row, r);
        column = std::min(column, k);
    }
    Object ro{Kind::Range, o->app, o->book};
    ro.row = row;
    ro.column = column;
    *range = newHandle(ro);
    return CA_OK;
}

int Excel_RangeSetItem(CAObjHandle range, CAErrorInfo *e, CAVariant row, CAVariant column, CAVariant value) {
    Object *o;
    if (int r = lookup(range, Kind::Range, e, &o)) return r;
    long r = 0, c = 0;
    if (!asInt(row, &r) || !asInt(column, &c)) return fail(e, CA_ERR_BAD_ARGUMENT, "cell position");
    // Positions are 1-based from the range's anchor. For example, on a range at B3 (row 3, column
    // 2), item (2,3) gives row 3+2-1=4 and column 2+3-1=4, which is D4. Item (0,1) gives B2, since
    // only the result must lie inside the sheet.
    long ar = o->row + r - 1, ac = o->column + c - 1;
    if (ar < 1 || ac < 1 || ar > zsheet::WorkbookFile::MaxRows || ac > zsheet::WorkbookFile::MaxColumns)
        return fail(e, CA_ERR_BAD_ARGUMENT, "cell outside the sheet");
    zsheet::WorkbookFile &f = o->book->file;
    switch (value.kind) {
    case CAVariant::Integer: f.setNumber(int(ar), int(ac), double(value.number)); break;
    case CAVariant::Real: f.setNumber(int(ar), int(ac), value.real); break;
    case CAVariant::Boolean: f.setBoolean(int(ar), int(ac), value.number != 0); break;
    case CAVariant::Text:
        // An empty text clears the cell rather than storing an empty string.
        if (value.text.empty()) f.clear(int(ar), int(ac));
        else f.setText(int(ar), int(ac), fromCp1252(value.text));
        break;
    // Refused before the book is marked changed or the cell is counted.
    case CAVariant::Omitted: return fail(e, CA_ERR_BAD_ARGUMENT, "no value");
    }
    o->book->changed = true;
    ++server().cellsWritten;
    return CA_OK;
}

int CA_DiscardObjHandle(CAObjHandle handle) {
    // Only the handle goes. The application or workbook it named is left as it is, and a second
    // discard of the same handle reports CA_ERR_INVALID_HANDLE.
    return server().objects.erase(handle) ? CA_OK : CA_ERR_INVALID_HANDLE;
}

namespace zsheet_test {

void setStartFails(bool fails) { server().startFails = fails; }

int liveHandles() { return int(server().objects.size()); }

long cellsWritten() { return server().cellsWritten; }

// Counts over every application ever started, since none are removed from the list after a quit.
int runningApplications() {
    int n = 0;
    for (const auto &a : server().apps) n += a->running ? 1 : 0;
    return n;
}

int openWorkbooks() {
    int n = 0;
    // A quit empties its application's list, and a close removes its book, so only books still
    // open are counted.
    for (const auto &a : server().apps) n += int(a->workbooks.size());
    return n;
}

bool applicationVisible() {
    // Searches from the newest application back to the oldest and answers for the first one still
    // running.
    for (auto it = server().apps.rbegin(); it != server().apps.rend(); ++it)
        if ((*it)->running) return (*it)->visible;
    return false;
}

}  // namespace zsheet_test
