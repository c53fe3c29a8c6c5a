// The C# binding K482x.cs against the built library: statuses become exceptions,
// records of each kind read back with their UTF-8 texts, adders, the writer and its
// file, a walk with a poll that cancels, the names reader, a disposed handle.
// Compiled with the binding (mcs K482xCheck.cs K482x.cs) and run with the library
// beside it or on the library path: K482xCheck.exe FOLDER (a scratch folder).
// Prints each failed check and ends with status 1 when there was one.

using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using K482;

static class K482xCheck
{
    static int failures;

    static void Expect(bool ok, string what)
    {
        if (ok) return;
        failures++;
        Console.WriteLine("FAILED: " + what);
    }

    static void Equal<T>(T expected, T actual, string what)
    {
        Expect(EqualityComparer<T>.Default.Equals(expected, actual),
               what + ": expected " + expected + ", got " + actual);
    }

    static void Throws(Status status, Action call, string what)
    {
        try
        {
            call();
            Expect(false, what + ": no exception");
        }
        catch (K482xException e)
        {
            Equal(status, e.Status, what);
        }
    }

    // The drawings are UTF-8 with the mark (the library reads the ANSI code page as well,
    // which the Python tests check; Mono needs an extra package for code page 932).
    static readonly byte[] Utf8Mark = { 0xEF, 0xBB, 0xBF };

    static string Write(string folder, string name, string text)
    {
        string path = Path.Combine(folder, name);
        File.WriteAllBytes(path, Utf8Mark.Concat(Encoding.UTF8.GetBytes(text)).ToArray());
        return path;
    }

    const string Drawing =
        "lg2\r\nly7\r\nlc3\r\n0 0 10 10\r\nci 20 5 3\r\nci 5 -4 2 0 90 1 0\r\nch -7 5 30 30 \"部品A\r\n" +
        "pt 5 14\r\npt 12 -3 2 30 5\r\nmsg\r\n-2 3 4 3\r\ncs 5 25 1 0 \"6\r\nBL 15 15 \"ブロックB\r\n" +
        "sl 0 0 -5 -5\r\nsl 0 0 5 0 5 -8\r\nsl 0 0 5 0 5 5 11 12\r\nsc 5 5 9 1 0 0 360 0\r\n" +
        "se 5 20 2 1 0 0 360 0\r\nso 30 5 4 1 0 0 360 2\r\nsg -1 5 3 1 0 0 360 1\r\n";

    static void RecordsOfEachKind(string folder)
    {
        using (var drw = new Drawing(Write(folder, "kinds.txt", Drawing)))
        {
            Equal(15, drw.Count(), "entities");
            Equal(1, drw.Header.MojiCode, "moji_code");
            Line l = drw.Lines().Single();
            Expect(l.X1 == 0 && l.Y1 == 0 && l.X2 == 10 && l.Y2 == 10 && l.Att.LGrp == 2 && l.Att.Lay == 7 &&
                   l.Att.Col == 3, "line");
            Circle c = drw.Circles().Single();
            Expect(c.Cx == 20 && c.Cy == 5 && c.Cr == 3, "circle");
            Arc a = drw.Arcs().Single();
            Expect(a.Cx == 5 && a.Cy == -4 && a.Cr == 2 && a.Ea == 90 && a.He == 1, "arc");
            Text t = drw.Texts().Single();
            Expect(t.X1 == -7 && t.Y2 == 30 && t.Str == "部品A" && t.Font.Length > 0, "text");
            Point p = drw.Points().Single();
            Expect(p.Px == 5 && p.Py == 14, "point");
            Mark m = drw.Marks().Single();
            Expect(m.Px == 12 && m.Py == -3 && m.Bai == 2 && m.Ang == 30 && m.Cod == 5, "mark");
            Dim d = drw.Dims().Single();
            Expect(d.Lin.X1 == -2 && d.Lin.X2 == 4 && d.Txt.X1 == 5 && d.Txt.Y1 == 25 && d.Txt.No == 2 &&
                   d.Txt.Str == "6", "dim");
            Block b = drw.Blocks().Single();
            Expect(b.Px == 15 && b.Name == "ブロックB", "block");
            Solid2 s2 = drw.Solids2().Single();
            Expect(s2.X2 == -5 && s2.Y2 == -5, "solid2");
            Solid3 s3 = drw.Solids3().Single();
            Expect(s3.X3 == 5 && s3.Y3 == -8, "solid3");
            Solid4 s4 = drw.Solids4().Single();
            Expect(s4.X4 == 11 && s4.Y4 == 12, "solid4");
            SolidC sc = drw.SolidsC().Single(), se = drw.SolidsE().Single();
            Expect(sc.Cr == 9 && sc.Da == 360 && se.Cy == 20 && se.Cr == 2, "arc solids");
            SolidD so = drw.SolidsO().Single(), sg = drw.SolidsG().Single();
            Expect(so.Cx == 30 && so.Ri == 2 && sg.Cx == -1 && sg.Ri == 1, "ring solids");
            Equal("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
                  string.Join(",", drw.EntityIndex().Select(r => ((int)r.Kind).ToString())), "index");
            Equal("Line,Circle,Arc,Text,Point,Mark,Dim,Block,Solid2,Solid3,Solid4,SolidC,SolidC,SolidD,SolidD",
                  string.Join(",", drw.Entities().Select(e => e.GetType().Name)), "entities in order");
            // The same records read in place.
            RecordView<Dim> dims = drw.View<Dim>(Kind.Dim);
            Equal(1, dims.Count, "dimensions in the view");
            Equal(-2.0, dims.Double(0, RecordView<Dim>.Offset("Lin.X1")), "a nested field in place");
            Equal(2, dims.Int32(0, RecordView<Dim>.Offset("Txt.No")), "an int in place");
            Equal("6", dims[0].Txt.Str, "a whole record from the view");
            RecordView<Line> lines = drw.View<Line>(Kind.Line);
            Equal(10.0, lines.Double(0, RecordView<Line>.Offset("Y2")), "a line in place");
            try
            {
                lines.Double(1, 0);
                Expect(false, "an index beyond the view is refused");
            }
            catch (ArgumentOutOfRangeException)
            {
            }
            Expect(drw.ALine(1, 2, 3, 4), "a line added");
            try
            {
                lines.Double(0, 0);
                Expect(false, "a view of entities since changed is refused");
            }
            catch (InvalidOperationException)
            {
            }
            Current cur = drw.Current;
            Equal(2, cur.LGrp, "current layer group");
            Equal(7, cur.Lay, "current layer");
        }
    }

    static void Statuses(string folder)
    {
        using (var drw = new Drawing())
        {
            Throws(Status.ErrCannotRead, () => drw.Read(Path.Combine(folder, "missing.txt")), "missing file");
            Throws(Status.ErrCannotWrite, () => drw.Save(Path.Combine(folder, "no", "x.txt")), "unwritable file");
            Throws(Status.ErrRange, () => drw.LayerGroup(16), "layer group 16");
            Throws(Status.ErrRange, () => drw.Layer(0, -1), "layer -1");
            Throws(Status.ErrNullArgument, () => drw.Send(null), "null text");
            Throws(Status.ErrBadKind, () => drw.Count((Kind)99), "unknown kind");
            try
            {
                drw.Records<Circle>(Kind.Line);
                Expect(false, "a record type of another kind is refused");
            }
            catch (ArgumentException)
            {
            }
            drw.Dispose();
            try
            {
                drw.Count();
                Expect(false, "a disposed drawing is refused");
            }
            catch (ObjectDisposedException)
            {
            }
        }
    }

    static void AddersAndWriter(string folder)
    {
        using (var drw = new Drawing(Write(folder, "empty.txt", "")))
        {
            drw.ALGrp(4);
            drw.ALay(9);
            Expect(drw.ALine(1, 2, 3, 4), "a line is added");
            Expect(!drw.ALine(1, 2, 1, 2), "a line whose ends coincide is not");
            var at = new Attr { LGrp = 1, Lay = 2, Col = 5, Ltp = 1 };
            Expect(drw.AText(at, 0, 5, 6, 2, 0, "部品表・ボルト(M8)"), "a text is added");
            Text t = drw.Texts().Single();
            Equal("部品表・ボルト(M8)", t.Str, "the added text");
            Expect(t.Att.LGrp == 1 && t.Att.Col == 5, "the added text's attributes");
            Line l = drw.Lines().Single();
            Expect(l.Att.LGrp == 4 && l.Att.Lay == 9 && l.Y2 == 4, "the added line");

            drw.SInit();
            drw.SLGrp(2);
            drw.SLine(0, 0, 1.5, 2);
            drw.SText(0, 1, 2, 1, 0, "要素数 3");
            Equal("lg2|0 0 1.5 2|ch 1 2 1 0 \"要素数 3", string.Join("|", drw.Commands()), "commands");
            string path = Path.Combine(folder, "out.txt");
            drw.Save(path);
            byte[] expected = Utf8Mark.Concat(Encoding.UTF8.GetBytes("lg2\r\n0 0 1.5 2\r\nch 1 2 1 0 \"要素数 3\r\n")).ToArray();
            Equal(Convert.ToBase64String(expected), Convert.ToBase64String(File.ReadAllBytes(path)),
                  "the file's bytes, UTF-8 as the file read");
        }
    }

    // The entity commands and the adders of the same stem take the same arguments: each
    // call must make the record of its arguments, added to the drawing or written as a
    // command and read back from the file.
    sealed class Call
    {
        public string Name;
        public Func<Drawing, bool> Add;
        public Action<Drawing> Send;
        public Func<Drawing, bool> Made;
    }

    static readonly Call[] Calls =
    {
        new Call { Name = "line", Add = d => d.ALine(1.5, 2, 3, -4), Send = d => d.SLine(1.5, 2, 3, -4),
                   Made = d => { Line r = d.Lines().Single(); return r.X1 == 1.5 && r.Y1 == 2 && r.X2 == 3 && r.Y2 == -4; } },
        new Call { Name = "point", Add = d => d.ATen(5, 6.25), Send = d => d.STen(5, 6.25),
                   Made = d => { Point r = d.Points().Single(); return r.Px == 5 && r.Py == 6.25; } },
        new Call { Name = "mark", Add = d => d.AMark(1, 2, 3, 45, 5), Send = d => d.SMark(1, 2, 3, 45, 5),
                   Made = d => { Mark r = d.Marks().Single(); return r.Px == 1 && r.Py == 2 && r.Bai == 3 && r.Ang == 45 && r.Cod == 5; } },
        new Call { Name = "circle", Add = d => d.ACircle(1, 2, 3), Send = d => d.SCircle(1, 2, 3),
                   Made = d => { Circle r = d.Circles().Single(); return r.Cx == 1 && r.Cy == 2 && r.Cr == 3; } },
        new Call { Name = "arc", Add = d => d.AArc(1, 2, 3, 10, 80, 0.5, 30), Send = d => d.SArc(1, 2, 3, 10, 80, 0.5, 30),
                   Made = d => { Arc r = d.Arcs().Single(); return r.Cx == 1 && r.Cy == 2 && r.Cr == 3 && r.Sa == 10 && r.Ea == 80 && r.He == 0.5 && r.Ka == 30; } },
        new Call { Name = "text", Add = d => d.AText(3, 1, 2, 4, 5, "部品Ａ"), Send = d => d.SText(3, 1, 2, 4, 5, "部品Ａ"),
                   Made = d => { Text r = d.Texts().Single(); return r.No == 3 && r.X1 == 1 && r.Y1 == 2 && r.X2 == 4 && r.Y2 == 5 && r.Str == "部品Ａ"; } },
        new Call { Name = "dimension", Add = d => d.ADim(0, 1, 10, 1, 5, 2, 1, 0, "寸法"), Send = d => d.SDim(0, 1, 10, 1, 5, 2, 1, 0, "寸法"),
                   Made = d => { Dim r = d.Dims().Single(); return r.Lin.Y1 == 1 && r.Lin.X2 == 10 && r.Txt.X1 == 5 && r.Txt.Y1 == 2 && r.Txt.Str == "寸法"; } },
        new Call { Name = "solid2", Add = d => d.ASolid2(0, 0, 5, 6), Send = d => d.SSolid2(0, 0, 5, 6),
                   Made = d => { Solid2 r = d.Solids2().Single(); return r.X2 == 5 && r.Y2 == 6; } },
        new Call { Name = "solid3", Add = d => d.ASolid3(0, 0, 5, 0, 5, 7), Send = d => d.SSolid3(0, 0, 5, 0, 5, 7),
                   Made = d => { Solid3 r = d.Solids3().Single(); return r.X2 == 5 && r.Y2 == 0 && r.X3 == 5 && r.Y3 == 7; } },
        new Call { Name = "solid4", Add = d => d.ASolid4(0, 0, 4, 0, 4, 4, 1, 5), Send = d => d.SSolid4(0, 0, 4, 0, 4, 4, 1, 5),
                   Made = d => { Solid4 r = d.Solids4().Single(); return r.X3 == 4 && r.Y3 == 4 && r.X4 == 1 && r.Y4 == 5; } },
        new Call { Name = "solidC", Add = d => d.ASolidC(5, 6, 3, 0.5, 20, 10, 90, -1), Send = d => d.SSolidC(5, 6, 3, 0.5, 20, 10, 90, -1),
                   Made = d => { SolidC r = d.SolidsC().Single(); return r.Cx == 5 && r.Cy == 6 && r.Cr == 3 && r.He == 0.5 && r.Ka == 20 && r.Sa == 10 && r.Da == 90 && r.Fl == -1; } },
        new Call { Name = "solidD", Add = d => d.ASolidD(5, 6, 3, 0.5, 20, 10, 90, 100), Send = d => d.SSolidD(5, 6, 3, 0.5, 20, 10, 90, 100),
                   Made = d => { SolidC r = d.SolidsE().Single(); return r.Cr == 3 && r.Ka == 20 && r.Sa == 10 && r.Fl == 100; } },
        new Call { Name = "solidO", Add = d => d.ASolidO(5, 6, 3, 0.5, 20, 10, 90, 1.5), Send = d => d.SSolidO(5, 6, 3, 0.5, 20, 10, 90, 1.5),
                   Made = d => { SolidD r = d.SolidsO().Single(); return r.Cx == 5 && r.He == 0.5 && r.Ka == 20 && r.Sa == 10 && r.Da == 90 && r.Ri == 1.5; } },
        new Call { Name = "solidG", Add = d => d.ASolidG(5, 6, 3, 0.5, 20, 10, 90, 2), Send = d => d.SSolidG(5, 6, 3, 0.5, 20, 10, 90, 2),
                   Made = d => { SolidD r = d.SolidsG().Single(); return r.Cy == 6 && r.Cr == 3 && r.Ri == 2; } },
    };

    static void EachCall(string folder)
    {
        string path = Path.Combine(folder, "call.txt");
        foreach (Call call in Calls)
        {
            using (var drw = new Drawing())
            {
                Expect(call.Add(drw), call.Name + " added");
                Expect(call.Made(drw), call.Name + ": the added record");
                drw.SInit();
                call.Send(drw);
                drw.Save(path);
            }
            using (var back = new Drawing(path)) Expect(call.Made(back), call.Name + ": the command read back");
        }
    }

    static void Walk(string folder)
    {
        var text = new StringBuilder("lg1\r\nly2\r\n");
        for (int i = 0; i < 250; ++i) text.Append(i).Append(" 0 ").Append(i).Append(" 5\r\n");
        using (var drw = new Drawing(Write(folder, "lines.txt", text.ToString())))
        {
            drw.SInit();
            int calls = 0;
            Expect(!drw.SEntAll(poll: () => ++calls == 2), "a cancelled walk returns false");
            Equal(2, calls, "polls until the cancel");
            Expect(!drw.Commands().Any(c => c.EndsWith(" 5")), "a cancelled walk leaves no entity");
            Expect(drw.SEntAll(lay: 4, poll: () => false), "a walk that goes through returns true");
            Equal(250, drw.Commands().Count(c => c.EndsWith(" 5")), "every line written");
            try
            {
                drw.SEntAllP(poll: () => { throw new InvalidOperationException("stop"); });
                Expect(false, "an exception in the poll is thrown");
            }
            catch (InvalidOperationException)
            {
            }
        }
    }

    static void Names(string folder)
    {
        string path = Write(folder, "names.txt", Drawing);
        using (var drw = new Drawing())
        {
            var names = new List<string>();
            Expect(drw.ReadNames(path, (kind, name) => { names.Add(kind + ":" + name); return false; }),
                   "all names read");
            Equal("Text:部品A|Block:ブロックB", string.Join("|", names), "the names");
            Equal(0, drw.Count(), "no entity kept");
            names.Clear();
            Expect(!drw.ReadNames(path, (kind, name) => { names.Add(name); return true; }), "a stop");
            Equal(1, names.Count, "names before the stop");
        }
    }

    static int Main(string[] args)
    {
        string folder = args[0];
        Directory.CreateDirectory(folder);
        Equal(K482x.Version().Split('.').Length, 3, "version");
        RecordsOfEachKind(folder);
        Statuses(folder);
        AddersAndWriter(folder);
        EachCall(folder);
        Walk(folder);
        Names(folder);
        Console.WriteLine(failures == 0 ? "K482x.cs: all checks passed" : failures + " checks failed");
        return failures == 0 ? 0 : 1;
    }
}
